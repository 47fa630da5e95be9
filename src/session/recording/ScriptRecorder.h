#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include "session/transcript/LineKind.h"

class ConsoleSession;

// Records what the window sends as a varno-run script: every press and command-bar send as
// its step, a wait for the time before each, and the answers that came back as expects.
class ScriptRecorder : public QObject {
    Q_OBJECT
public:
    explicit ScriptRecorder(ConsoleSession& session, QObject* parent = nullptr);

    void Start();
    void Stop();
    bool recording() const { return m_recording; }

    // The script recorded; with EXPECTS one expect per answer (its decoded text, the
    // gateway's time code left out, the rest matched as written).
    QString Script(bool expects) const;

private:
    void OnStep(const QString& step);
    void OnLine(const QString& text, varno::LineKind kind);

    struct Entry {
        QString text;
        bool expect = false;
    };

    ConsoleSession& m_session;
    // Lines are heard only while recording: a flood then costs nothing but on the session's side.
    QMetaObject::Connection m_lines;
    bool m_recording = false;
    QElapsedTimer m_sinceLastStep;
    std::vector<Entry> m_entries;
};

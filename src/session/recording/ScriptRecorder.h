#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include "protocol/Bytes.h"
#include "session/transcript/LineKind.h"

class ConsoleSession;

// Records what the window sends as a varno-run script: every press and command-bar send as
// its step, a wait for the time before each, and as its expect the gateway's answer to the
// step's command (paired as the dissector pairs them; whatever else arrives meanwhile is
// left out).
class ScriptRecorder : public QObject {
    Q_OBJECT
public:
    explicit ScriptRecorder(ConsoleSession& session, QObject* parent = nullptr);

    void Start();
    void Stop();
    bool recording() const { return m_recording; }

    struct Options {
        bool expects = true;       // the answers become expects
        bool looseNumbers = false; // numbers in them match any number (\d+)
    };
    // The script recorded; an expect is its answer's decoded text, the gateway's time code
    // left out, the rest matched as written (or with its numbers loosened).
    QString Script(Options options) const;

private:
    void OnStep(const QString& step);
    void OnFrameSent(const varno::Bytes& frame);
    void OnFrameShown(const QByteArray& frame, const QString& text);

    struct Entry {
        QString text;
        bool expect = false;
    };

    ConsoleSession& m_session;
    // Frames are heard only while recording: a flood then costs nothing but on the session's side.
    QMetaObject::Connection m_frames;
    QMetaObject::Connection m_sent;
    bool m_recording = false;
    QElapsedTimer m_sinceLastStep;
    std::vector<Entry> m_entries;
    // The last step's command frame until its answer came; empty when none is awaited.
    varno::Bytes m_command;
    bool m_stepFrameDue = false;
};

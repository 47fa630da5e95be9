#pragma once

#include <QObject>

class Engine;
class QWidget;

namespace varno {
class Transcript;
}

// The transcript's saves in the status line, its failures in boxes; and at close, nothing
// of the display log thrown away unasked.
class TranscriptBinder : public QObject {
    Q_OBJECT
public:
    TranscriptBinder(Engine& engine, QWidget* window);

    // The last save before the window closes. While the log cannot be written the operator
    // retries, picks another folder or quits anyway.
    void SaveBeforeClosing();

signals:
    void statusMessage(const QString& text);

private:
    void ReportSaveFailure(const QString& error);
    void ResolveUnsavedLog();
    void WriteUnsavedLogToFallback();

    Engine& m_engine;
    varno::Transcript& m_transcript;
    QWidget* m_window;
};

#pragma once

#include <QObject>

namespace varno::client {
class ConsoleClient;
}
class QWidget;

// The transcript's saves in the status line, its failures in boxes; and at close, nothing
// of the display log thrown away unasked.
class TranscriptBinder : public QObject {
    Q_OBJECT
public:
    TranscriptBinder(varno::client::ConsoleClient& client, QWidget* window);

    // The last save before the window closes. While the log cannot be written the operator
    // retries, picks another folder or quits anyway.
    void SaveBeforeClosing();

signals:
    void statusMessage(const QString& text);

private:
    void ReportSaveFailure(const QString& error);
    void ResolveUnsavedLog();
    void WriteUnsavedLogToFallback();

    varno::client::ConsoleClient& m_client;
    QWidget* m_window;
};

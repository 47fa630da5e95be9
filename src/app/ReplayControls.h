#pragma once

#include "client/ConsoleClient.h"

#include <QObject>

class ConsoleStatusBar;
class DisplayLog;
class LogView;
class QAction;
class QWidget;
class ReplayBar;
class TerminalOverview;
class TransactionView;

// Opening a record into the window (打开记录… in the log's menu, or `varno --open FILE`) and
// what the views do while it plays: they start afresh whenever it starts from its beginning, and
// the status bar says where it stands.
class ReplayControls : public QObject {
    Q_OBJECT
public:
    struct Views {
        LogView& logView;
        DisplayLog& log;
        TransactionView& transactions;
        TerminalOverview& overview;
        ConsoleStatusBar& statusBar;
    };
    // logFolder: where the open dialog starts the first time.
    ReplayControls(varno::client::ConsoleClient& client, ReplayBar& bar, const Views& views, QString logFolder,
                   QWidget* window);

    // Opens path paused at its start; a refusal (a link is up, the file cannot be read) is shown.
    bool Open(const QString& path);
    QAction* openAction() const { return m_open; }

private:
    QString m_logFolder;
    void ChooseAndOpen();

    varno::client::ConsoleClient& m_client;
    QWidget* m_window;
    QAction* m_open;
};

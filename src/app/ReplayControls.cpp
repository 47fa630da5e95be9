#include "app/ReplayControls.h"

#include "app/ReplayBar.h"
#include "client/ReplayCommands.h"
#include "session/transcript/LogFolder.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/DisplayLog.h"
#include "app/LastFolder.h"
#include "widgets/LogView.h"
#include "widgets/MessageBoxes.h"
#include "widgets/overview/TerminalOverview.h"
#include "widgets/transactions/TransactionView.h"

#include <QAction>
#include <QFileDialog>

namespace vc = varno::client;

namespace {

const QString kDialogName = QStringLiteral("openRecord");

} // namespace

ReplayControls::ReplayControls(vc::ConsoleClient& client, ReplayBar& bar, const Views& views, QString logFolder,
                               QWidget* window)
    : QObject(window), m_logFolder(std::move(logFolder)), m_client(client), m_window(window) {
    m_open = new QAction(QStringLiteral("打开记录…"), window);
    m_open->setObjectName(QStringLiteral("openRecordAction"));
    connect(m_open, &QAction::triggered, this, &ReplayControls::ChooseAndOpen);
    views.logView.AddMenuAction(m_open);
    DisplayLog* log = &views.log;
    TransactionView* transactions = &views.transactions;
    TerminalOverview* overview = &views.overview;
    connect(&bar, &ReplayBar::restarted, this, [log, transactions, overview] {
        log->ShowComplete();
        transactions->Clear();
        overview->Refresh();
    });
    connect(&bar, &ReplayBar::statusChanged, &views.statusBar, &ConsoleStatusBar::ShowReplay);
    connect(&bar, &ReplayBar::stopped, this,
            [this](const QString& text) { varno::ShowPrompt(m_window, text); });
}

bool ReplayControls::Open(const QString& path) {
    const vc::Outcome outcome = m_client.Do(vc::OpenRecord{path});
    if (!outcome.ok)
        varno::ShowPrompt(m_window, outcome.reason);
    return outcome.ok;
}

void ReplayControls::ChooseAndOpen() {
    const QString path = QFileDialog::getOpenFileName(
        m_window, QStringLiteral("打开记录"), last_folder::Get(kDialogName, m_logFolder),
        QStringLiteral("记录 (*.pcapng *.pcap *.txt);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    last_folder::RememberFile(kDialogName, path);
    Open(path);
}

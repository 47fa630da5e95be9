#include "app/MainWindow.h"

#include "Version.h"
#include "api/ApiControl.h"
#include "app/ApiSwitch.h"
#include "app/CaptureSwitch.h"
#include "app/ClonePrompts.h"
#include "app/CommandBarSettings.h"
#include "app/DataViewBar.h"
#include "app/DisplayLogTicks.h"
#include "app/HiddenControls.h"
#include "app/Housekeeping.h"
#include "app/LastFolder.h"
#include "app/LogMenu.h"
#include "app/NumberSettings.h"
#include "app/ReplayControls.h"
#include "app/SerialPanel.h"
#include "app/TranscriptBinder.h"
#include "app/UdpPanel.h"
#include "app/WindowSettings.h"
#include "pages/commandbar/AutoReplyTable.h"
#include "pages/commandbar/CommandBarPage.h"
#include "pages/gateway/GatewayPage.h"
#include "pages/terminal/RouterPage.h"
#include "pages/terminal/Terminal1Page.h"
#include "pages/terminal/Terminal2Page.h"
#include "session/transcript/CodePage.h"
#include "session/transcript/LogFolder.h"
#include "session/transcript/Transcript.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogFilterBox.h"
#include "widgets/LogView.h"
#include "widgets/MessageBoxes.h"
#include "widgets/overview/AlarmList.h"
#include "widgets/overview/TerminalOverview.h"
#include "widgets/transactions/TransactionView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QSettings>
#include <QTabWidget>

// The icons are linked in from a static library, where nothing else would pull them in;
// this must stay outside any namespace.
static void LoadConsoleResources() {
    Q_INIT_RESOURCE(resources);
}

MainWindow::MainWindow(Engine::Threading threading, QWidget* parent) : QWidget(parent) {
    LoadConsoleResources();
    setObjectName(QStringLiteral("CVarnoDlg"));
    setWindowTitle(QStringLiteral("Varno_网关模块测试工具V") + QLatin1String(varno::kVersion));
    setWindowIcon(QIcon(QStringLiteral(":/varno.png")));
    const QSettings stored;
    m_sessionSettings = varno::StoredSessionSettings(stored);
    m_folders = last_folder::Stored();
    m_client = std::make_unique<varno::client::ConsoleClient>(
        threading,
        [store = varno::StoredScrollback(stored),
         folder = varno::LogFolderPath(m_sessionSettings.logFolder)]() mutable {
            return std::make_unique<varno::Transcript>(&varno::ToLegacyCodePage, std::move(store), folder);
        },
        m_sessionSettings);
    BuildLayout();
    m_log = new DisplayLog(m_logView, *m_client, this);
    KeepDisplayLogTicks(*m_log);
    m_transcriptBinder = new TranscriptBinder(*m_client, this);
    connect(m_transcriptBinder, &TranscriptBinder::statusMessage, m_statusBar,
            &ConsoleStatusBar::ShowMessage);
    m_housekeeping =
        new Housekeeping(*m_client, *m_statusBar, m_hidden->statsPanel(), *m_udpPanel, *m_serialPanel, this);
    BindSession();
    BindLinkPanels();
    BindDataView();

    m_page5->PostCreate();
    m_page1->InitPage();
    m_page2->InitPage();
    m_page3->InitPage();
    m_page4->InitPage();

    m_logMenu = new LogMenu(*m_client, *m_logView, *m_statusBar, this);
    m_replay = new ReplayControls(*m_client, *m_replayBar,
                                  {*m_logView, *m_log, *m_transactionView, *m_overview, *m_statusBar},
                                  varno::LogFolderPath(m_sessionSettings.logFolder), this);
    // The automatic replies live in the command bar's table: the API reaches them there.
    AutoReplyTable* replies = &m_page5->autoReplyTable();
    m_logMenu->api().control().SetAutoReplyRules(
        {[replies](const std::vector<AutoReplyRule>& rules) { return replies->ShowRules(rules); },
         [replies] { return replies->engine().rules(); }});
    m_logMenu->api().control().SetCommandBarRows(
        {[this](const std::vector<varno::commandbar::RowState>& rows) { return m_page5->ReplaceRows(rows); },
         [this] { return m_page5->CurrentRows(); }});
    InstallKeyboardFilter();
    resize(kDefaultSize);
    m_settings =
        std::make_unique<WindowSettings>(*this, *m_udpPanel, *m_serialPanel, *m_tabs, *m_split, kDefaultSize);
    for (const QString& notice : m_settings->Restore())
        AppendToDisplayLog(QStringLiteral("\r\n") + notice);
    if (!m_page5->startUpNotice().isEmpty())
        AppendToDisplayLog(QStringLiteral("\r\n") + m_page5->startUpNotice());
}

ApiSwitch& MainWindow::api() {
    return m_logMenu->api();
}

// The engine goes first: nothing it reports can reach a view that has gone.
MainWindow::~MainWindow() {
    m_client.reset();
}

// The session reports; the window shows.
void MainWindow::BindSession() {
    namespace vc = varno::client;
    vc::ConsoleClient& client = *m_client;
    client.On<vc::PromptRaised>(this, [this](const vc::PromptRaised& e) { varno::ShowPrompt(this, e.text); });
    client.On<vc::DatagramTooLong>(this, [this](const auto&) { ShowOversizeDatagram(); });
    client.On<vc::DropsChanged>(this, [this](const vc::DropsChanged& e) { ShowDrops(e.totals); });
    client.On<vc::ServiceModeEntered>(this, [this](const auto&) { m_page2->ShowHiddenControls(); });
    client.On<vc::SerialOpened>(m_log, [this](const auto&) { m_log->ShowComplete(); });
    BindClonePrompts(client, this);
    client.On<vc::TransactionChanged>(m_transactionView, [this](const vc::TransactionChanged& e) {
        m_transactionView->Apply(e.transaction);
    });
    client.On<vc::AlarmsChanged>(
        m_overview, [this](const vc::AlarmsChanged& e) { m_overview->alarmList().Show(e.alarms); });
    client.On<vc::UnansweredCount>(
        m_statusBar, [this](const vc::UnansweredCount& e) { m_statusBar->ShowUnanswered(e.count); });
    BindCloneProgress(client, *m_page1->cloneProgress());
}

// The panels' presses and the engine's own changes (a device opened again) show the same
// way: at once after a press, and when the engine reports.
void MainWindow::BindLinkPanels() {
    connect(m_udpPanel, &UdpPanel::linkChanged, this, &MainWindow::ShowLinkControls);
    connect(m_serialPanel, &SerialPanel::linkChanged, this, &MainWindow::ShowLinkControls);
    m_client->On<varno::client::LinkChanged>(this, [this](const auto&) { ShowLinkControls(); });
    connect(m_serialPanel, &SerialPanel::linkStateChanged, m_housekeeping, &Housekeeping::ShowLinkState);
    connect(m_serialPanel, &SerialPanel::notice, this,
            [this](const QString& text) { AppendToDisplayLog(text); });
    m_housekeeping->ShowLinkState();
}

// One link at a time, as the session's state has it. A control is set only when what it
// allows changed: the panels keep their own rules meanwhile (打开串口 waits for a device).
void MainWindow::ShowLinkControls() {
    const varno::LinkControls now = varno::LinkControlsFor(m_client->linkMode(), m_client->connected());
    if (now.serialOpen != m_linkControls.serialOpen)
        m_serialPanel->SetUdpUp(!now.serialOpen);
    if (now.udpConnect != m_linkControls.udpConnect)
        m_udpPanel->SetSerialOpen(!now.udpConnect);
    if (now.find != m_linkControls.find)
        m_dataView->SetFindEnabled(now.find);
    m_serialPanel->ShowSerialUp(now.serialUp);
    const bool udpUp = m_client->connected() && m_client->linkMode() == varno::LinkMode::Udp;
    if (udpUp != m_udpShownUp)
        m_udpPanel->ShowLink(udpUp);
    m_udpShownUp = udpUp;
    m_linkControls = now;
    m_housekeeping->ShowLinkState();
}

void MainWindow::BindDataView() {
    connect(m_dataView, &DataViewBar::found, this, [this](const std::vector<std::uint64_t>& numbers) {
        m_log->ShowSelection(m_client->records(), numbers);
        m_statusBar->ShowMessage(QStringLiteral("查找到 %1 条记录").arg(numbers.size()));
    });
    // The complete log comes back with everything that arrived while the selection was shown.
    connect(m_dataView, &DataViewBar::backPressed, this, [this] {
        m_log->ShowComplete();
        m_statusBar->ShowMessage(QString());
    });
    connect(m_overview, &TerminalOverview::terminalRecordsRequested, this, &MainWindow::ShowTerminalRecords);
    connect(m_logFilter, &LogFilterBox::filterChanged, this, [this](const QString& text) {
        m_logFilter->ShowError(m_log->SetLineFilter(text));
        m_logFilter->ShowHidden(m_log->hiddenLines());
        m_logTabs->setCurrentWidget(m_logView);
    });
    connect(m_log, &DisplayLog::hiddenLinesChanged, m_logFilter, &LogFilterBox::ShowHidden);
}

void MainWindow::ShowTerminalRecords(int lowId, int highId) {
    // The request comes from the overview, which shares these tabs with the log. Without the
    // switch the result would appear behind the overview.
    m_logTabs->setCurrentWidget(m_logView);
    m_dataView->FindTerminals(lowId, highId);
}

void MainWindow::ShowOversizeDatagram() {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QStringLiteral("长度超出！"),
                    QMessageBox::Ok, this);
    // The call returns once the operator has answered; meanwhile a nested event loop keeps
    // handling other signals.
    box.exec();
}

void MainWindow::AppendToDisplayLog(const QString& text, varno::LineKind kind) {
    m_client->Do(varno::client::AppendLine{text, kind});
}

void MainWindow::SaveDisplayLog() {
    m_client->Do(varno::client::SaveLog{});
}

void MainWindow::ShowDrops(const QString& totals) {
    m_statusBar->ShowDrops(totals);
}

void MainWindow::ClearDisplay() {
    m_client->Do(varno::client::ClearRecords{});
    m_log->Clear();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    m_settings->Store();
    QSettings stored;
    varno::commandbar::StoreCommandBar(stored, m_page5->KeptAtClose());
    m_logMenu->capture().Stop();
    m_transcriptBinder->SaveBeforeClosing();
    event->accept();
}

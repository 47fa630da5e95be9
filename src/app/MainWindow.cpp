#include "app/MainWindow.h"

#include "Version.h"
#include "app/AboutDialog.h"
#include "app/CaptureSwitch.h"
#include "app/DataViewBar.h"
#include "app/SerialPanel.h"
#include "app/StatsPanel.h"
#include "app/UdpPanel.h"
#include "pages/commandbar/CommandBarPage.h"
#include "pages/gateway/GatewayPage.h"
#include "pages/terminal/RouterPage.h"
#include "pages/terminal/Terminal1Page.h"
#include "pages/terminal/Terminal2Page.h"
#include "session/CloneController.h"
#include "session/CodePage.h"
#include "session/LogFolder.h"
#include "session/SendGate.h"
#include "session/Transcript.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/DisplayLog.h"
#include "widgets/LastFolder.h"
#include "widgets/LogView.h"
#include "widgets/MessageBoxes.h"
#include "widgets/overview/TerminalOverview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Clone files are written to log/ and named 档案数据<date>-<time>.txt, so that is where the
// operator looks first. Qt takes only ASCII in a filter's pattern; the dash of the time stamp
// tells clone files from the day's logs (dataYYYYMMDD.txt) and param.txt.
QString ChooseCloneSource(QWidget* parent) {
    const QString logFolder = varno::LogFolderPath();
    const QString path =
        QFileDialog::getOpenFileName(parent, QString(), last_folder::Get(QStringLiteral("clone"), logFolder),
                                     QStringLiteral("克隆数据文件 (*-*.txt);;所有文件 (*)"));
    last_folder::RememberFile(QStringLiteral("clone"), path);
    return path;
}

} // namespace

// The icons are linked in from a static library, where nothing else would pull them in;
// this must stay outside any namespace.
static void LoadConsoleResources() {
    Q_INIT_RESOURCE(resources);
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    LoadConsoleResources();
    setObjectName(QStringLiteral("CVarnoDlg"));
    setWindowTitle(QStringLiteral("Varno_网关模块测试工具V") + QLatin1String(varno::kVersion));
    setWindowIcon(QIcon(QStringLiteral(":/varno.png")));
    m_session = new ConsoleSession(this);
    BuildLayout();
    m_transcript = new varno::Transcript(&varno::ToLegacyCodePage, DisplayLog::StoreFromSettings(),
                                         varno::LogFolderPath(), this);
    m_log = new DisplayLog(m_logView, *m_transcript, this);
    BindTranscript();
    BindSession();
    BindLinkPanels();
    BindDataView();

    m_page5->PostCreate();
    m_page1->InitPage();
    m_page2->InitPage();
    m_page3->InitPage();
    m_page4->InitPage();
    m_receiveCounter->setText(QStringLiteral("0"));
    m_sendCounter->setText(QStringLiteral("0"));
    m_resultIndicator->setText(QStringLiteral("--"));
    qobject_cast<QLineEdit*>(control(window_ids::kResultText))->setText(QStringLiteral("+.712.000.001.002"));

    // A child by name, so a test can hold it and tick by hand.
    m_housekeeping.setParent(this);
    m_housekeeping.setObjectName(QStringLiteral("housekeeping"));
    m_housekeeping.setInterval(kHousekeepingMs);
    connect(&m_housekeeping, &QTimer::timeout, this, &MainWindow::OnHousekeeping);
    m_housekeeping.start();
    BindLogMenu();
    InstallKeyboardFilter();
    resize(kDefaultSize);
    RestoreSettings();
}

MainWindow::~MainWindow() = default;

// The session reports; the window shows.
void MainWindow::BindSession() {
    ConsoleSession* session = m_session;
    m_transcript->Listen(*session);
    connect(session, &ConsoleSession::frameDecoded, m_overview, &TerminalOverview::OnFrameReceived);
    connect(session, &ConsoleSession::frameSent, m_overview,
            [this](const varno::Bytes& frame) { m_overview->OnFrameSent(frame); });
    connect(session, &ConsoleSession::frameDecoded, this, [this] { ++m_framesIn; });
    connect(session, &ConsoleSession::frameSent, this, [this] { ++m_framesOut; });
    connect(session, &ConsoleSession::prompt, this,
            [this](const QString& text) { varno::ShowPrompt(this, text); });
    connect(session, &ConsoleSession::oversizeDatagram, this, &MainWindow::ShowOversizeDatagram);
    connect(session, &ConsoleSession::resultIndicatorChanged, m_resultIndicator, &QLabel::setText);
    connect(session, &ConsoleSession::sentCountChanged, this,
            [this](qint64 bytes) { m_sendCounter->setText(QString::number(bytes)); });
    connect(session, &ConsoleSession::receivedCountChanged, this,
            [this](qint64 bytes) { m_receiveCounter->setText(QString::number(bytes)); });
    connect(session, &ConsoleSession::dropsChanged, this, [this] { ShowDrops(m_session->dropTotalText()); });
    connect(session, &ConsoleSession::busyStarted, this, [this] {
        SetButtonCursor(true);
        m_statusBar->ShowBusy(true, m_session->sendGate().busyMessage());
    });
    connect(session, &ConsoleSession::serviceModeEntered, this, [this] { m_page2->ShowHiddenControls(); });
    connect(session, &ConsoleSession::serialOpened, m_log, &DisplayLog::ShowComplete);
    connect(qobject_cast<QPushButton*>(control(window_ids::kWriteCloneFile)), &QPushButton::clicked,
            m_session, &ConsoleSession::StartCloneWrite);
    session->cloneController().SetFileChooser([this](QWidget*) { return ChooseCloneSource(this); });
    session->cloneController().SetConfirmer(
        [this](const QString& question) { return varno::AskConfirm(this, question); });
}

// One link at a time: while one is in use the other's opening and 查找 wait.
void MainWindow::BindLinkPanels() {
    connect(m_udpPanel, &UdpPanel::linkToggled, this, [this](bool up) {
        m_serialPanel->SetUdpUp(up);
        m_dataView->SetFindEnabled(!up);
        ShowLinkState();
    });
    connect(m_serialPanel, &SerialPanel::linkToggled, this, [this](bool open) {
        m_udpPanel->SetSerialOpen(open);
        m_dataView->SetFindEnabled(!open);
    });
    connect(m_serialPanel, &SerialPanel::linkStateChanged, this, &MainWindow::ShowLinkState);
    connect(m_serialPanel, &SerialPanel::notice, this,
            [this](const QString& text) { AppendToDisplayLog(text); });
    ShowLinkState();
}

void MainWindow::BindDataView() {
    connect(m_dataView, &DataViewBar::found, this, [this](const std::vector<std::size_t>& rows) {
        m_log->ShowSelection(packetRecords(), rows);
        ShowStatus(QStringLiteral("查找到 %1 条记录").arg(rows.size()));
    });
    // The complete log comes back with everything that arrived while the selection was shown.
    connect(m_dataView, &DataViewBar::backPressed, this, [this] {
        m_log->ShowComplete();
        ShowStatus(QString());
    });
    connect(m_overview, &TerminalOverview::terminalRecordsRequested, this, &MainWindow::ShowTerminalRecords);
}

void MainWindow::ShowTerminalRecords(int lowId, int highId) {
    m_logTabs->setCurrentWidget(m_logView);
    m_dataView->FindTerminals(lowId, highId);
}

void MainWindow::BindLogMenu() {
    auto* about = new QAction(this);
    about->setShortcut(QKeySequence::HelpContents);
    connect(about, &QAction::triggered, this, &MainWindow::ShowAbout);
    addAction(about);
    m_capture = new CaptureSwitch(*m_session, this);
    connect(m_capture, &CaptureSwitch::statusMessage, this, &MainWindow::ShowStatus);
    m_logView->AddMenuAction(m_capture->action());
    SetUpRecording();
    auto* aboutEntry = new QAction(QStringLiteral("关于 Varno_网关模块测试工具(&A)..."), this);
    connect(aboutEntry, &QAction::triggered, this, &MainWindow::ShowAbout);
    m_logView->AddMenuAction(aboutEntry);
}

void MainWindow::ShowOversizeDatagram() {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QStringLiteral("长度超出！"),
                    QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::AppendToDisplayLog(const QString& text, varno::LineKind kind) {
    m_transcript->Append(text, kind);
}

void MainWindow::ClearDisplay() {
    m_session->ClearRecords();
    m_log->Clear();
}

void MainWindow::OnHousekeeping() {
    m_statsPanel->Refresh(m_session->packetStats());
    RefreshStatusBar();
    if (!m_session->sendGate().busy())
        SetButtonCursor(false);
}

void MainWindow::RefreshStatusBar() {
    ShowLinkState();
    m_statusBar->ShowRates(m_framesIn, m_framesOut);
    m_framesIn = 0;
    m_framesOut = 0;
    m_statusBar->ShowBusy(m_session->sendGate().busy(), m_session->sendGate().busyMessage());
}

void MainWindow::ShowLinkState() {
    if (!m_session->connected())
        m_statusBar->ShowLink(ConsoleStatusBar::DownLinkText());
    else if (m_session->linkMode() == varno::LinkMode::Serial)
        m_statusBar->ShowLink(m_serialPanel->LinkText());
    else
        m_statusBar->ShowLink(m_udpPanel->LinkText());
}

void MainWindow::SetButtonCursor(bool wait) {
    QList<QWidget*> widgets;
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        widgets << button;
    for (QGroupBox* group : findChildren<QGroupBox*>())
        widgets << group;
    for (QWidget* widget : widgets) {
        if (wait)
            widget->setCursor(Qt::WaitCursor);
        else
            widget->unsetCursor();
    }
}

void MainWindow::ShowAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    StoreSettings();
    m_capture->Stop();
    SaveDisplayLog();
    if (m_transcript->failing())
        ResolveUnsavedLogBeforeClosing();
    event->accept();
}

#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "pages/commandbar/CommandBarPage.h"
#include "pages/gateway/GatewayPage.h"
#include "pages/terminal/RouterPage.h"
#include "pages/terminal/Terminal1Page.h"
#include "pages/terminal/Terminal2Page.h"
#include "protocol/PacketRecords.h"
#include "session/CSerialPort.h"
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
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHostInfo>
#include <QKeyEvent>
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
    setWindowTitle(QStringLiteral("Varno_网关模块测试工具V3.1.2"));
    setWindowIcon(QIcon(QStringLiteral(":/varno.png")));
    m_session = new ConsoleSession(this);
    BuildLayout();
    m_transcript = new varno::Transcript(&varno::ToLegacyCodePage, DisplayLog::StoreFromSettings(),
                                         varno::LogFolderPath(), this);
    m_log = new DisplayLog(m_logView, *m_transcript, this);
    BindTranscript();
    BindSession();
    SetUpSerial();
    connect(qobject_cast<QPushButton*>(control(1176)), &QPushButton::clicked, m_session,
            &ConsoleSession::StartCloneWrite);

    RefreshPortList();
    qobject_cast<QLineEdit*>(control(1168))->setText(QStringLiteral("921600"));
    m_page5->PostCreate();
    m_page1->InitPage();
    m_page2->InitPage();
    m_page3->InitPage();
    m_page4->InitPage();
    FillLocalAddress();
    m_localPort->setText(QStringLiteral("3100"));
    m_remotePort->setText(QStringLiteral("3100"));
    qobject_cast<QLineEdit*>(control(1025))->setText(QStringLiteral("+.712.000.001.002"));
    m_receiveCounter->setText(QStringLiteral("0"));
    m_sendCounter->setText(QStringLiteral("0"));
    m_resultIndicator->setText(QStringLiteral("--"));
    auto* kindCombo = qobject_cast<QComboBox*>(control(1053));
    kindCombo->addItems({QStringLiteral("P包"), QStringLiteral("M包"), QStringLiteral("U包")});
    kindCombo->setCurrentIndex(0);
    for (int id : {1142, 1131, 1146, 1140, 1136, 1137, 1149, 1133})
        qobject_cast<QLineEdit*>(control(id))->setText(QStringLiteral("0"));
    qobject_cast<QLineEdit*>(control(1144))->setText(QStringLiteral("--"));

    m_housekeeping.setInterval(kHousekeepingMs);
    connect(&m_housekeeping, &QTimer::timeout, this, &MainWindow::OnHousekeeping);
    m_housekeeping.start();

    auto* about = new QAction(this);
    about->setShortcut(QKeySequence::HelpContents);
    connect(about, &QAction::triggered, this, &MainWindow::ShowAbout);
    addAction(about);
    SetUpCapture();
    SetUpRecording();
    auto* aboutEntry = new QAction(QStringLiteral("关于 Varno_网关模块测试工具(&A)..."), this);
    connect(aboutEntry, &QAction::triggered, this, &MainWindow::ShowAbout);
    m_logView->AddMenuAction(aboutEntry);
    InstallKeyboardFilter();
    resize(1360, 760);
    RestoreSettings();
}

MainWindow::~MainWindow() = default;

// The session reports; the window shows. The destination boxes are read when used.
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
    connect(session, &ConsoleSession::resultIndicatorChanged, this, &MainWindow::SetResultIndicator);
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
    const auto destination = [this] {
        m_session->SetDestination(m_remoteAddress->text(), m_remotePort->text());
    };
    connect(m_remoteAddress, &QLineEdit::textChanged, this, destination);
    connect(m_remotePort, &QLineEdit::textChanged, this, destination);
    destination();
    session->cloneController().SetFileChooser([this](QWidget*) { return ChooseCloneSource(this); });
    session->cloneController().SetConfirmer(
        [this](const QString& question) { return varno::AskConfirm(this, question); });
}

void MainWindow::ShowOversizeDatagram() {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QStringLiteral("长度超出！"),
                    QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::FillLocalAddress() {
    QString address;
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& candidate : info.addresses()) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
            address = candidate.toString();
            break;
        }
    }
    m_localAddress->setText(address);
    m_remoteAddress->setText(address);
}

void MainWindow::SetResultIndicator(const QString& text) {
    m_resultIndicator->setText(text);
}

void MainWindow::AppendToDisplayLog(const QString& text, varno::LineKind kind) {
    m_transcript->Append(text, kind);
}

void MainWindow::ClearDisplay() {
    m_session->ClearRecords();
    m_log->Clear();
}

void MainWindow::ClearCounters() {
    m_session->ClearCounters();
}

void MainWindow::OnHousekeeping() {
    RefreshStatsPanel();
    RefreshStatusBar();
    if (!m_session->sendGate().busy())
        SetButtonCursor(false);
}

void MainWindow::RefreshStatsPanel() {
    const auto panel = m_statsRefresher.Refresh(m_session->packetStats());
    if (!panel)
        return;
    const auto set = [this](int id, const std::string& text) {
        qobject_cast<QLineEdit*>(control(id))->setText(QString::fromStdString(text));
    };
    set(1142, panel->uSent);
    set(1131, panel->uFailed);
    set(1146, panel->mSent);
    set(1140, panel->mFailed);
    set(1136, panel->pSent);
    set(1137, panel->pFailed);
    set(1144, panel->unused);
    if (panel->mErrorRate)
        set(1149, *panel->mErrorRate);
    if (panel->uErrorRate)
        set(1133, *panel->uErrorRate);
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
        m_statusBar->ShowLink(ConsoleStatusBar::SerialLinkText(DevicePathOf(m_openedPort)));
    else
        m_statusBar->ShowLink(ConsoleStatusBar::UdpLinkText(m_localAddress->text(), m_localPort->text(),
                                                            m_remoteAddress->text(), m_remotePort->text()));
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
    m_captureAction->setChecked(false); // ends a running capture
    SaveDisplayLog();
    if (m_transcript->failing())
        ResolveUnsavedLogBeforeClosing();
    event->accept();
}

// Enter and Space never act on the window's own controls: no button fires and no
// field changes by them. The display log with its find bar and note entry is exempt.
void MainWindow::InstallKeyboardFilter() {
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child == m_logView || m_logView->isAncestorOf(child) || m_tabs->isAncestorOf(child) ||
            m_overview->isAncestorOf(child))
            continue;
        child->installEventFilter(this);
    }
    for (QAbstractButton* button : m_tabs->findChildren<QAbstractButton*>())
        button->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool swallowed = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    return swallowed || QWidget::eventFilter(watched, event);
}

/*
 * Assembles the main window and runs its periodic upkeep. The constructor builds the layout before
 * the objects that use its widgets, then sets start values, timers and connections. Sent frames
 * pass through EchoSentFrame to the counter, the terminal overview and the log, while received
 * ones add to the same log, records and statistics. A one-second timer shows the statistics,
 * flushes a long log and restores the button cursor; closing saves the log.
 */
#include "app/CVarnoDlg.h"

#include "app/CAboutDlg.h"
#include "app/CloneController.h"
#include "app/LegacyText.h"
#include "link/SendGate.h"
#include "link/UdpLink.h"
#include "pages/commandbar/CDialog5.h"
#include "pages/gateway/CDialog1.h"
#include "pages/terminal/CDialog2.h"
#include "pages/terminal/CDialog3.h"
#include "pages/terminal/CDialog4.h"
#include "protocol/PacketRecords.h"
#include "widgets/DisplayLog.h"
#include "widgets/overview/TerminalOverview.h"
#include "widgets/LogView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// The icons are linked in from a static library, where nothing else would pull them in;
// this must stay outside any namespace.
static void LoadConsoleResources() {
    Q_INIT_RESOURCE(resources);
}

CVarnoDlg::CVarnoDlg(QWidget* parent) : QWidget(parent), m_records(std::make_unique<varno::PacketRecords>()) {
    LoadConsoleResources();
    setObjectName(QStringLiteral("CVarnoDlg"));
    setWindowTitle(QStringLiteral("Varno_网关模块测试工具V3.1.2"));
    setWindowIcon(QIcon(QStringLiteral(":/varno.png")));
    m_gate = new SendGate(this);
    m_udp = new UdpLink(this);
    BuildLayout();
    // The log needs m_logView and SetUpSerial connects to the port box, so both have to follow
    // BuildLayout.
    m_log = new DisplayLog(m_logView, &varno::ToLegacyCodePage, this);
    SetUpSerial();
    m_clone = new CloneController(*this);
    connect(qobject_cast<QPushButton*>(control(1176)), &QPushButton::clicked, m_clone,
            &CloneController::OnWritePressed);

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
    // These boxes, and 1144 below, are the ones RefreshStatsPanel writes; the start values stand
    // until a refresh returns a panel. The rate boxes 1149 and 1133 keep their 0 until a rate
    // exists.
    for (int id : {1142, 1131, 1146, 1140, 1136, 1137, 1149, 1133})
        qobject_cast<QLineEdit*>(control(id))->setText(QStringLiteral("0"));
    qobject_cast<QLineEdit*>(control(1144))->setText(QStringLiteral("--"));

    m_watchdog.setInterval(kWatchdogMs);
    // The timer is not started here but by opening the serial port and by each decoded frame. Ten
    // seconds without another frame put the indicator back to --.
    connect(&m_watchdog, &QTimer::timeout, this, [this] { SetResultIndicator(QStringLiteral("--")); });
    m_housekeeping.setInterval(kHousekeepingMs);
    connect(&m_housekeeping, &QTimer::timeout, this, &CVarnoDlg::OnHousekeeping);
    m_housekeeping.start();
    connect(m_gate, &SendGate::ResponseTimedOut, this,
            [this] { SetResultIndicator(QStringLiteral("超时")); });
    connect(m_udp, &UdpLink::DatagramReceived, this, &CVarnoDlg::OnDatagram);

    auto* about = new QAction(this);
    about->setShortcut(QKeySequence::HelpContents);
    connect(about, &QAction::triggered, this, &CVarnoDlg::ShowAbout);
    addAction(about);
    auto* aboutEntry = new QAction(QStringLiteral("关于 Varno_网关模块测试工具(&A)..."), this);
    connect(aboutEntry, &QAction::triggered, this, &CVarnoDlg::ShowAbout);
    m_logView->AddMenuAction(aboutEntry);
    // The filter reaches only widgets that already exist, so this call stays after everything is
    // built.
    InstallKeyboardFilter();
    resize(1360, 760);
}

// Defined here because the header only forward-declares PacketRecords, and unique_ptr needs the
// complete type to delete it.
CVarnoDlg::~CVarnoDlg() = default;

// The first IPv4 address of this host goes into both boxes, so the remote side starts out as this
// machine. Without one, both become empty. The name lookup blocks until it finishes.
void CVarnoDlg::FillLocalAddress() {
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

void CVarnoDlg::SetResultIndicator(const QString& text) {
    m_resultIndicator->setText(text);
}

void CVarnoDlg::AppendToDisplayLog(const QString& text, varno::LineKind kind) {
    m_log->Append(text, kind);
}

// The length is counted even when frame is null: 32 with no frame raises the counter by 32 and
// leaves the overview and the log alone.
void CVarnoDlg::EchoSentFrame(int length, const varno::Bytes* frame, const QString& label) {
    m_sentBytes += length;
    m_sendCounter->setText(QString::number(m_sentBytes));
    if (!frame)
        return;
    m_overview->OnFrameSent(*frame);
    m_log->Append(QStringLiteral("\r\n") + label + QStringLiteral("  ") +
                      QString::fromLatin1(varno::BytesToHexText(*frame)),
                  varno::LineKind::Sent);
}

void CVarnoDlg::AddReceiveCount(int n) {
    m_receivedBytes += n;
    m_receiveCounter->setText(QString::number(m_receivedBytes));
}

// Records and statistics go together with the shown text, but the byte counters stay;
// ClearCounters resets those.
void CVarnoDlg::ClearDisplay() {
    m_records->Clear();
    m_stats.Clear();
    m_log->Clear();
}

void CVarnoDlg::ClearCounters() {
    m_receivedBytes = 0;
    m_sentBytes = 0;
    m_receiveCounter->setText(QStringLiteral("0"));
    m_sendCounter->setText(QStringLiteral("0"));
    SetResultIndicator(QStringLiteral("--"));
}

void CVarnoDlg::OnHousekeeping() {
    RefreshStatsPanel();
    if (m_log->dailyLog().unwrittenLines() >= kDisplayFlushLines)
        FlushFullDisplay();
    // A received frame clears the busy flag without touching the cursor, so the wait cursor set by
    // MarkBusy ends here, up to about a second later.
    if (!m_gate->busy())
        SetButtonCursor(false);
}

void CVarnoDlg::RefreshStatsPanel() {
    const auto panel = m_statsRefresher.Refresh(m_stats);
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
    // A rate may be absent even when there is a panel; its box then keeps the text it had.
    if (panel->mErrorRate)
        set(1149, *panel->mErrorRate);
    if (panel->uErrorRate)
        set(1133, *panel->uErrorRate);
}

void CVarnoDlg::ShowAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CVarnoDlg::closeEvent(QCloseEvent* event) {
    // The save sets m_saveFailing, so it has to come before the test. The event is accepted either
    // way, so an unsaved log must be dealt with before that.
    SaveDisplayLog();
    if (m_saveFailing)
        ResolveUnsavedLogBeforeClosing();
    event->accept();
}

// Enter and Space never act on the window's own controls: no button fires and no
// field changes by them. The display log with its find bar and note entry is exempt.
void CVarnoDlg::InstallKeyboardFilter() {
    for (QWidget* child : findChildren<QWidget*>()) {
        // The pages are skipped here and the loop below adds only their buttons, so this filter
        // leaves the text fields on the pages free to take spaces and Enter.
        if (child == m_logView || m_logView->isAncestorOf(child) || m_tabs->isAncestorOf(child) ||
            m_overview->isAncestorOf(child))
            continue;
        child->installEventFilter(this);
    }
    for (QAbstractButton* button : m_tabs->findChildren<QAbstractButton*>())
        button->installEventFilter(this);
}

bool CVarnoDlg::eventFilter(QObject* watched, QEvent* event) {
    // Releases are caught as well as presses because a Qt button clicks when Space is released.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool swallowed = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    return swallowed || QWidget::eventFilter(watched, event);
}

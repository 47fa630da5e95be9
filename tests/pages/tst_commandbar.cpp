// The command bar page: rows, sending once and on the timer, the parameter file.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "pages/commandbar/CommandBarPage.h"
#include "session/ConsoleSession.h"
#include "session/transcript/CodePage.h"
#include "support/FakeGateway.h"
#include "support/MessageBoxCatcher.h"
#include "support/ScratchFolder.h"
#include "support/UdpConnect.h"
#include "widgets/ControlById.h"
#include "widgets/DisplayLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

const QByteArray kPrefix("\x4E\x54\x55");
const QString kParamFile = QStringLiteral("log/param.txt");

// The parameter file's bytes for these edit texts, built independently of the page.
QByteArray ParamBytes(const QStringList& values) {
    QByteArray bytes = QByteArray::number(values.size()) + "\r\n\r";
    for (const QString& value : values)
        bytes += varno::ToLegacyCodePage(value) + "\r\n\r";
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Leaves every message box open for a while before answering it, and records how
// many were open at once.
class SlowBoxAnswerer : public QObject {
public:
    explicit SlowBoxAnswerer(int keepOpenMs) : m_keepOpenMs(keepOpenMs) {
        connect(&m_timer, &QTimer::timeout, this, &SlowBoxAnswerer::Poll);
        m_timer.start(10);
    }
    int maxOpen = 0;
    int answered = 0;

private:
    void Poll() {
        int open = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            open += qobject_cast<QMessageBox*>(top) && top->isVisible() ? 1 : 0;
        maxOpen = std::max(maxOpen, open);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            m_openSince.invalidate();
            return;
        }
        if (!m_openSince.isValid())
            m_openSince.start();
        if (m_openSince.elapsed() < m_keepOpenMs)
            return;
        box->button(QMessageBox::Ok)->click();
        ++answered;
        m_openSince.invalidate();
    }

    int m_keepOpenMs;
    QTimer m_timer;
    QElapsedTimer m_openSince;
};

} // namespace

class CommandBarTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fixedControlsAndRowIds();
    void fiftyFirstRowIsRefused();
    void scrollBarFromTheSeventeenthRow();
    void wheelPagesAndRowsAddedWhileScrolledLandBelow();
    void enterAndSpaceAreSwallowed();

    void sendsRowBytesAsTheyStand_data();
    void sendsRowBytesAsTheyStand();
    void refusesOversizeOrInvalidRows_data();
    void refusesOversizeOrInvalidRows();
    void sendWithoutLinkShowsTheLinkMessage();
    void hotKeysSendTheirRows_data();
    void hotKeysSendTheirRows();

    void timedSendingHoldsShortPeriodsAt200();
    void checkingASecondRowMovesTimedSending();
    void removingTheTimedRowStopsTimedSending();
    void linkFailureOnExpiryDoesNotStackBoxes();
    void timedSendingOnTheEngineThreadTakesEditsAndStacksNoBoxes();

    void saveAndLoadRoundTripByteForByte();
    void shorterSaveKeepsTheOldRemainderAndLoadIgnoresIt();
    void loadFillsOnlyExistingRows();
    void startUpLoad_data();
    void startUpLoad();
    void emptyOrMissingFile();
    void failedWriteIsNotReportedAsSaved();
    void unopenableFileReportsTheError();

private:
    void StartWindow(Engine::Threading threading = Engine::Threading::Caller);
    void ConnectUdp();
    QWidget* page() const { return m_window->findChild<QWidget*>(QStringLiteral("CDialog5")); }
    template <class W> W* find(int id) const {
        W* widget = varno::Control<W>(*page(), id);
        if (!widget)
            qWarning("no control %d", id);
        return widget;
    }
    QLineEdit* edit(int id) const { return find<QLineEdit>(id); }
    QPushButton* button(int id) const { return find<QPushButton>(id); }
    QScrollBar* scrollBar() const { return find<QScrollBar>(1183); }
    int rows() const;
    void AddRows(int count);
    void SetRow(int k, bool hex, const QString& command, const QString& period, const QString& description);
    QStringList RowValues() const;

    std::unique_ptr<ScratchFolder> m_folder;
    std::unique_ptr<MessageBoxCatcher> m_catcher;
    std::unique_ptr<FakeGateway> m_gateway;
    std::unique_ptr<MainWindow> m_window;
};

void CommandBarTest::init() {
    m_folder = std::make_unique<ScratchFolder>(); // the window reads log/param.txt at start-up
    m_catcher = std::make_unique<MessageBoxCatcher>();
    m_gateway = std::make_unique<FakeGateway>();
}

void CommandBarTest::cleanup() {
    m_window.reset();
    m_gateway.reset();
    m_catcher.reset();
    m_folder.reset();
}

void CommandBarTest::StartWindow(Engine::Threading threading) {
    m_window = std::make_unique<MainWindow>(threading);
    m_window->show();
    qobject_cast<QTabWidget*>(m_window->control(window_ids::kPageTabs))->setCurrentIndex(4);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void CommandBarTest::ConnectUdp() {
    ConnectUdpTo(*m_window, m_gateway->port());
    QCOMPARE(qobject_cast<QPushButton*>(m_window->control(1005))->text(), QStringLiteral("已连接"));
    QVERIFY(m_catcher->texts().isEmpty());
}

int CommandBarTest::rows() const {
    return page()->findChildren<QGroupBox*>().size();
}

void CommandBarTest::AddRows(int count) {
    for (int i = 0; i < count; ++i)
        button(1129)->click();
}

void CommandBarTest::SetRow(int k, bool hex, const QString& command, const QString& period,
                            const QString& description) {
    find<QCheckBox>(11400 + k)->setChecked(hex);
    edit(11600 + 3 * k)->setText(command);
    edit(11601 + 3 * k)->setText(period);
    edit(11602 + 3 * k)->setText(description);
}

QStringList CommandBarTest::RowValues() const {
    QStringList values;
    for (int i = 0; i < 3 * rows(); ++i)
        values << edit(11600 + i)->text();
    return values;
}

void CommandBarTest::fixedControlsAndRowIds() {
    StartWindow();
    QCOMPARE(button(1011)->text(), QStringLiteral("加载"));
    QCOMPARE(button(1110)->text(), QStringLiteral("参数保存"));
    QCOMPARE(button(1169)->text(), QStringLiteral("-"));
    QVERIFY(!button(1129)->icon().pixmap(16).isNull());
    QStringList headers;
    for (QLabel* label : page()->findChildren<QLabel*>())
        headers << label->text();
    for (const char* header : {"HEX", "命令帧", "定时(ms)", "命令说明", "发送"})
        QVERIFY2(headers.contains(QString::fromUtf8(header)), header);
    QCOMPARE(rows(), 0);

    AddRows(2);
    QCOMPARE(rows(), 2);
    for (int k = 0; k < 2; ++k) {
        QVERIFY(find<QGroupBox>(11300 + k));
        QVERIFY(find<QCheckBox>(11400 + k));
        QVERIFY(find<QCheckBox>(11800 + k));
        QCOMPARE(edit(11600 + 3 * k)->text(), QString());
        QCOMPARE(edit(11601 + 3 * k)->text(), QStringLiteral("1000"));
        QCOMPARE(edit(11602 + 3 * k)->text(), QString());
        QCOMPARE(button(11180 + k)->text(), QStringLiteral("sent"));
        QVERIFY(button(11180 + k)->isVisible());
    }
    QVERIFY(find<QGroupBox>(11301)->y() > find<QGroupBox>(11300)->y());

    button(1169)->click();
    QCOMPARE(rows(), 1);
    for (int id : {11301, 11401, 11603, 11604, 11605, 11801, 11181})
        QVERIFY(!varno::FindControl(*page(), id));
    button(1169)->click();
    button(1169)->click(); // nothing left: does nothing
    QCOMPARE(rows(), 0);
    AddRows(1);
    QVERIFY(find<QGroupBox>(11300));
    QVERIFY(m_catcher->texts().isEmpty());
}

void CommandBarTest::fiftyFirstRowIsRefused() {
    StartWindow();
    AddRows(50);
    QCOMPARE(rows(), 50);
    QVERIFY(m_catcher->texts().isEmpty());
    QVERIFY(edit(11749));
    QVERIFY(button(11229));
    AddRows(1);
    QCOMPARE(rows(), 50);
    QCOMPARE(m_catcher->texts(), QStringList{QStringLiteral("不能再添加！")});
    QCOMPARE(m_catcher->seen().first().title, QStringLiteral("提示消息"));
    QCOMPARE(m_catcher->seen().first().icon, QMessageBox::Warning);
}

void CommandBarTest::scrollBarFromTheSeventeenthRow() {
    StartWindow();
    AddRows(16);
    QVERIFY(!scrollBar()->isVisible());
    AddRows(1);
    QVERIFY(scrollBar()->isVisible());
    button(1169)->click();
    QVERIFY(!scrollBar()->isVisible());
    AddRows(34);
    QVERIFY(scrollBar()->isVisible());
    // The last row can be scrolled into view.
    scrollBar()->setValue(scrollBar()->maximum());
    auto* viewport = page()->findChild<QScrollArea*>()->viewport();
    const QRect last(find<QGroupBox>(11349)->mapTo(viewport, QPoint(0, 0)), find<QGroupBox>(11349)->size());
    QVERIFY(viewport->rect().contains(last));
}

void CommandBarTest::wheelPagesAndRowsAddedWhileScrolledLandBelow() {
    StartWindow();
    AddRows(30);
    auto* viewport = page()->findChild<QScrollArea*>()->viewport();
    const auto wheel = [&](int delta) {
        const QPointF at(50, 50);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    QCOMPARE(scrollBar()->value(), 0);
    wheel(-120);
    QCOMPARE(scrollBar()->value(), 20);
    wheel(-120);
    QCOMPARE(scrollBar()->value(), 40);
    wheel(120);
    QCOMPARE(scrollBar()->value(), 20);
    wheel(-60); // half a notch waits for the other half
    QCOMPARE(scrollBar()->value(), 20);
    wheel(-60);
    QCOMPARE(scrollBar()->value(), 40);
    scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(scrollBar()->value(), 50);
    scrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(scrollBar()->value(), 30);

    scrollBar()->setValue(scrollBar()->maximum());
    const QPoint lastBefore = find<QGroupBox>(11329)->mapTo(viewport, QPoint(0, 0));
    AddRows(1);
    QCoreApplication::processEvents();
    const QPoint added = find<QGroupBox>(11330)->mapTo(viewport, QPoint(0, 0));
    QCOMPARE(added.x(), lastBefore.x());
    QCOMPARE(added.y(), find<QGroupBox>(11329)->mapTo(viewport, QPoint(0, 0)).y() + 30);
    QVERIFY(added.y() > lastBefore.y());
}

void CommandBarTest::enterAndSpaceAreSwallowed() {
    StartWindow();
    ConnectUdp();
    AddRows(1);
    SetRow(0, false, QStringLiteral("AB"), QStringLiteral("1000"), QStringLiteral("d"));
    QLineEdit* command = edit(11600);
    command->setFocus();
    command->end(false);
    QTest::keyClick(command, Qt::Key_Space);
    QTest::keyClick(command, Qt::Key_Return);
    QTest::keyClick(command, Qt::Key_Enter);
    QTest::keyClick(command, Qt::Key_C);
    QCOMPARE(command->text(), QStringLiteral("ABc"));
    for (QPushButton* target : {button(11180), button(1129), button(1169)}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Space);
        QTest::keyClick(target, Qt::Key_Return);
    }
    QCOMPARE(rows(), 1);
    auto* hex = find<QCheckBox>(11400);
    hex->setFocus();
    QTest::keyClick(hex, Qt::Key_Space);
    QVERIFY(!hex->isChecked());
    QVERIFY(!m_gateway->WaitForDatagrams(1, 300));
    QVERIFY(m_catcher->texts().isEmpty());
}

void CommandBarTest::sendsRowBytesAsTheyStand_data() {
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("hex, odd tail digit") << true << "1A2B3" << QByteArray("\x1A\x2B\x03");
    QTest::newRow("hex with blanks") << true << " 12 34 5 " << QByteArray("\x12\x34\x05");
    QTest::newRow("hex, lower case") << true << "ab" << QByteArray("\xAB");
    QTest::newRow("empty hex") << true << "" << QByteArray();
    QTest::newRow("text") << false << "AB" << QByteArray("AB");
    QTest::newRow("text keeps blanks and digits") << false << "1A 2B" << QByteArray("1A 2B");
    QTest::newRow("Chinese text in the legacy code page")
        << false << "测试" << QByteArray("\xB2\xE2\xCA\xD4");
    QTest::newRow("empty text") << false << "" << QByteArray();
    QTest::newRow("longest text") << false << QString(1023, 'x') << QByteArray(1023, 'x');
    QTest::newRow("longest hex") << true << QString("5A").repeated(1023) << QByteArray(1023, '\x5A');
}

void CommandBarTest::sendsRowBytesAsTheyStand() {
    QFETCH(bool, hex);
    QFETCH(QString, command);
    QFETCH(QByteArray, payload);
    StartWindow();
    ConnectUdp();
    AddRows(2);
    SetRow(1, hex, command, QStringLiteral("1000"), QStringLiteral("温度查询"));
    button(11181)->click();
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(m_gateway->received().first(), kPrefix + payload);
    QVERIFY(m_catcher->texts().isEmpty());
    m_window->displayLog().Flush();
    const QString hexText = QString::fromLatin1((kPrefix + payload).toHex(' ').toUpper()) + QLatin1Char(' ');
    QVERIFY(m_window->displayLog().CompleteText().endsWith(QStringLiteral("\r\n\r\n发送指令：温度查询  ") +
                                                           hexText));
    QTRY_COMPARE(qobject_cast<QLabel*>(m_window->control(1015))->text(), QString::number(3 + payload.size()));
}

void CommandBarTest::refusesOversizeOrInvalidRows_data() {
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    const QString hexMessage = QStringLiteral("发送数据长度超出范围！");
    // The box keeps its text; a second line says why.
    QTest::newRow("invalid hex digit") << true << "1G" << hexMessage + "\n第 2 个字符“G”不是十六进制数字";
    QTest::newRow("fifth character") << true << "5902G0" << hexMessage + "\n第 5 个字符“G”不是十六进制数字";
    QTest::newRow("invalid after valid bytes")
        << true << "0102 X" << hexMessage + "\n第 6 个字符“X”不是十六进制数字";
    QTest::newRow("non-ASCII in hex") << true << "测试" << hexMessage + "\n第 1 个字符“测”不是十六进制数字";
    QTest::newRow("pasted tab") << true << "01\t02" << hexMessage + "\n第 3 个字符“U+0009”不是十六进制数字";
    QTest::newRow("1024 hex bytes") << true << QString("00").repeated(1024)
                                    << hexMessage + "\n共 1024 字节，最多 1023 字节";
    QTest::newRow("1024 text bytes") << false << QString(1024, 'a') << QStringLiteral("发送数据长度超出范围");
    QTest::newRow("512 Chinese characters")
        << false << QString(512, QChar(0x6D4B)) << QStringLiteral("发送数据长度超出范围");
}

void CommandBarTest::refusesOversizeOrInvalidRows() {
    QFETCH(bool, hex);
    QFETCH(QString, command);
    QFETCH(QString, message);
    StartWindow();
    ConnectUdp();
    AddRows(1);
    SetRow(0, hex, command, QStringLiteral("1000"), QStringLiteral("bad"));
    button(11180)->click();
    QCOMPARE(m_catcher->texts(), QStringList{message});
    QCOMPARE(m_catcher->seen().first().title, QStringLiteral("提示消息"));
    QVERIFY(!m_gateway->WaitForDatagrams(1, 300));
    m_window->displayLog().Flush();
    QVERIFY(!m_window->displayLog().CompleteText().contains(QStringLiteral("发送指令")));
    QCOMPARE(qobject_cast<QLabel*>(m_window->control(1015))->text(), QStringLiteral("0"));
}

void CommandBarTest::hotKeysSendTheirRows_data() {
    QTest::addColumn<int>("key");      // Ctrl+key
    QTest::addColumn<int>("shownTab"); // the page in front when it is pressed
    QTest::addColumn<bool>("timed");   // row 3 is sent by the timer
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("Ctrl+1 on the command bar") << 1 << 4 << false << QByteArray("\x01");
    QTest::newRow("Ctrl+3 from the gateway page") << 3 << 0 << false << QByteArray("\x03");
    QTest::newRow("Ctrl+4 names no row") << 4 << 4 << false << QByteArray();
    QTest::newRow("Ctrl+3 while the timer sends it") << 3 << 4 << true << QByteArray();
}

// Ctrl+1 to Ctrl+9 send rows 1 to 9 as their sent buttons do, from any page; the row shows its key.
void CommandBarTest::hotKeysSendTheirRows() {
    QFETCH(int, key);
    QFETCH(int, shownTab);
    QFETCH(bool, timed);
    QFETCH(QByteArray, sent);
    StartWindow();
    ConnectUdp();
    AddRows(3);
    for (int k = 0; k < 3; ++k)
        SetRow(k, true, QStringLiteral("0%1").arg(k + 1), QStringLiteral("100000"), QString());
    for (int k = 0; k < 3; ++k)
        QCOMPARE(page()->findChild<QLabel*>(QStringLiteral("hotKey%1").arg(k + 1))->text(),
                 QStringLiteral("Ctrl+%1").arg(k + 1));
    if (timed)
        find<QCheckBox>(11802)->click(); // a period of 100 s: nothing leaves during the test
    qobject_cast<QTabWidget*>(m_window->control(window_ids::kPageTabs))->setCurrentIndex(shownTab);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window->focusWidget() ? m_window->focusWidget() : m_window.get(),
                    static_cast<Qt::Key>(Qt::Key_0 + key), Qt::ControlModifier);
    if (sent.isEmpty()) {
        QVERIFY(!m_gateway->WaitForDatagrams(1, 300));
        return;
    }
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(m_gateway->received().first(), kPrefix + sent);
    QVERIFY(m_catcher->texts().isEmpty());
}

void CommandBarTest::sendWithoutLinkShowsTheLinkMessage() {
    StartWindow();
    AddRows(1);
    SetRow(0, true, QStringLiteral("01"), QStringLiteral("1000"), QString());
    button(11180)->click();
    QCOMPARE(m_catcher->texts(), QStringList{QStringLiteral("请先连接！")});
    m_window->displayLog().Flush();
    QVERIFY(m_window->displayLog().CompleteText().isEmpty());

    m_catcher->Clear();
    find<QCheckBox>(11800)->click(); // the link check fails: the box stays ticked, nothing starts
    QCOMPARE(m_catcher->texts(), QStringList{QStringLiteral("请先连接！")});
    QVERIFY(find<QCheckBox>(11800)->isChecked());
    QVERIFY(button(11180)->isEnabled());
}

// A period under 200 ms runs at 200. The timer keeps its schedule from the tick of the box (a
// late expiry lets the next follow sooner), so the pace is read from there: a loaded machine
// only sends later, a 50 ms period would have sent them all within a quarter of the time.
void CommandBarTest::timedSendingHoldsShortPeriodsAt200() {
    StartWindow();
    ConnectUdp();
    AddRows(1);
    SetRow(0, true, QStringLiteral("A5"), QStringLiteral("50"), QStringLiteral("tick"));
    QElapsedTimer clock;
    QList<qint64> sentAtMs;
    QObject listener;
    connect(&SessionOf(*m_window), &ConsoleSession::frameSent, &listener,
            [&] { sentAtMs << clock.elapsed(); });
    clock.start();
    find<QCheckBox>(11800)->click();
    QVERIFY(!button(11180)->isEnabled());
    QCOMPARE(edit(11601)->text(), QStringLiteral("50"));
    const std::optional<int> period = m_window->client().Do(varno::client::GetTimedPeriod{});
    QVERIFY(period.has_value());
    QCOMPARE(*period, CommandBarPage::kMinTimedPeriodMs);

    constexpr int kFrames = 5;
    QVERIFY(m_gateway->WaitForDatagrams(kFrames, 30000));
    QTRY_VERIFY(sentAtMs.size() >= kFrames); // told from the engine's thread
    const qint64 heldPace = qint64{kFrames} * CommandBarPage::kMinTimedPeriodMs * 9 / 10;
    QVERIFY2(sentAtMs[kFrames - 1] >= heldPace, qPrintable(QString::number(sentAtMs[kFrames - 1])));
    for (const QByteArray& frame : m_gateway->received())
        QCOMPARE(frame, kPrefix + QByteArray("\xA5"));

    find<QCheckBox>(11800)->click();
    QVERIFY(button(11180)->isEnabled());
    QTest::qWait(50);
    m_gateway->ClearReceived();
    QVERIFY(!m_gateway->WaitForDatagrams(1, 600));
    QVERIFY(m_catcher->texts().isEmpty());
}

void CommandBarTest::checkingASecondRowMovesTimedSending() {
    StartWindow();
    ConnectUdp();
    AddRows(2);
    SetRow(0, true, QStringLiteral("01"), QStringLiteral("200"), QString());
    SetRow(1, true, QStringLiteral("02"), QStringLiteral("200"), QString());
    find<QCheckBox>(11800)->click();
    QVERIFY(m_gateway->WaitForDatagrams(1));
    find<QCheckBox>(11801)->click();
    QTest::qWait(50);
    m_gateway->ClearReceived();
    QVERIFY(m_gateway->WaitForDatagrams(2));
    for (const QByteArray& frame : m_gateway->received())
        QCOMPARE(frame, kPrefix + QByteArray("\x02"));
    QVERIFY(find<QCheckBox>(11800)->isChecked());
    QVERIFY(!button(11180)->isEnabled());
    QVERIFY(!button(11181)->isEnabled());

    find<QCheckBox>(11800)->click(); // unchecking any box stops timed sending
    QVERIFY(button(11180)->isEnabled());
    QVERIFY(!button(11181)->isEnabled());
    QTest::qWait(50);
    m_gateway->ClearReceived();
    QVERIFY(!m_gateway->WaitForDatagrams(1, 600));
}

void CommandBarTest::removingTheTimedRowStopsTimedSending() {
    StartWindow();
    ConnectUdp();
    AddRows(2);
    SetRow(1, true, QStringLiteral("03"), QStringLiteral("200"), QString());
    find<QCheckBox>(11801)->click();
    QVERIFY(m_gateway->WaitForDatagrams(1));
    button(1169)->click();
    QTest::qWait(50);
    m_gateway->ClearReceived();
    QVERIFY(!m_gateway->WaitForDatagrams(1, 600));
    AddRows(1); // a new row in the same place is not timed
    QVERIFY(!find<QCheckBox>(11801)->isChecked());
    QVERIFY(!m_gateway->WaitForDatagrams(1, 400));
    QVERIFY(m_catcher->texts().isEmpty());
}

void CommandBarTest::linkFailureOnExpiryDoesNotStackBoxes() {
    StartWindow();
    ConnectUdp();
    AddRows(1);
    SetRow(0, true, QStringLiteral("01"), QStringLiteral("200"), QString());
    find<QCheckBox>(11800)->click();
    QVERIFY(m_gateway->WaitForDatagrams(1));
    m_catcher.reset();
    SlowBoxAnswerer answerer(700);
    qobject_cast<QPushButton*>(m_window->control(1005))->click(); // link down, timer still running
    QTest::qWait(2000);
    QTRY_VERIFY_WITH_TIMEOUT(answerer.answered >= 1, 10000);
    QCOMPARE(answerer.maxOpen, 1);
    m_window.reset();
}

// As the program runs: the timer is the engine's, a row edited while it runs sends its new
// text from the next expiry on, and a link lost meanwhile still shows one box at a time.
void CommandBarTest::timedSendingOnTheEngineThreadTakesEditsAndStacksNoBoxes() {
    StartWindow(Engine::Threading::Own);
    ConnectUdp();
    AddRows(1);
    SetRow(0, true, QStringLiteral("01"), QStringLiteral("200"), QString());
    find<QCheckBox>(11800)->click();
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(m_gateway->received().first(), kPrefix + QByteArray("\x01"));
    edit(11600)->setText(QStringLiteral("02 03"));
    QTRY_VERIFY_WITH_TIMEOUT(m_gateway->received().contains(kPrefix + QByteArray("\x02\x03")), 10000);
    QVERIFY(m_catcher->texts().isEmpty());

    m_catcher.reset();
    SlowBoxAnswerer answerer(700);
    qobject_cast<QPushButton*>(m_window->control(1005))->click();
    QTRY_VERIFY_WITH_TIMEOUT(answerer.answered >= 2, 10000);
    QCOMPARE(answerer.maxOpen, 1);
    m_window.reset();
}

void CommandBarTest::saveAndLoadRoundTripByteForByte() {
    StartWindow();
    AddRows(2);
    SetRow(0, true, QStringLiteral("1A 2B 03"), QStringLiteral("50"), QStringLiteral("温度查询"));
    SetRow(1, false, QStringLiteral("测试AB"), QStringLiteral("1000"), QString());
    const QStringList values = RowValues();
    button(1110)->click();
    QCOMPARE(m_catcher->texts(), QStringList{QStringLiteral("保存成功！")});
    const QByteArray saved = ReadFile(kParamFile);
    QCOMPARE(saved, ParamBytes(values));

    for (int i = 0; i < 6; ++i)
        edit(11600 + i)->setText(QStringLiteral("changed"));
    find<QCheckBox>(11400)->setChecked(false);
    button(1011)->click();
    QCOMPARE(RowValues(), values);
    QVERIFY(!find<QCheckBox>(11400)->isChecked()); // boxes are not stored
    button(1110)->click();
    QCOMPARE(ReadFile(kParamFile), saved);

    m_window.reset(); // a new start rebuilds the rows from the file
    m_catcher->Clear();
    StartWindow();
    QCOMPARE(rows(), 2);
    QCOMPARE(RowValues(), values);
    QVERIFY(m_catcher->texts().isEmpty());
}

void CommandBarTest::shorterSaveKeepsTheOldRemainderAndLoadIgnoresIt() {
    StartWindow();
    AddRows(2);
    SetRow(0, false, QStringLiteral("first"), QStringLiteral("300"), QStringLiteral("一"));
    SetRow(1, false, QStringLiteral("second"), QStringLiteral("400"), QStringLiteral("二"));
    button(1110)->click();
    const QByteArray twoRows = ReadFile(kParamFile);
    button(1169)->click();
    edit(11600)->setText(QStringLiteral("new"));
    button(1110)->click();
    const QByteArray oneRow =
        ParamBytes({QStringLiteral("new"), QStringLiteral("300"), QStringLiteral("一")});
    const QByteArray file = ReadFile(kParamFile);
    QCOMPARE(file.size(), twoRows.size());
    QCOMPARE(file.left(oneRow.size()), oneRow);
    QCOMPARE(file.mid(oneRow.size()), twoRows.mid(oneRow.size()));

    AddRows(1);
    edit(11600)->setText(QString());
    button(1011)->click();
    QCOMPARE(RowValues(), (QStringList{"new", "300", "一", "", "1000", ""}));

    m_window.reset();
    StartWindow();
    QCOMPARE(rows(), 1);
    QCOMPARE(RowValues(), (QStringList{"new", "300", "一"}));
}

void CommandBarTest::loadFillsOnlyExistingRows() {
    WriteFile(kParamFile, ParamBytes({"a", "1", "b", "c", "2", "d", "e", "3", "f"}));
    StartWindow();
    QCOMPARE(rows(), 3);
    button(1169)->click();
    button(1169)->click();
    edit(11600)->setText(QString());
    button(1011)->click();
    QCOMPARE(rows(), 1);
    QCOMPARE(RowValues(), (QStringList{"a", "1", "b"}));
    QVERIFY(m_catcher->texts().isEmpty());
}

void CommandBarTest::startUpLoad_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QStringList>("firstValues");
    QTest::addColumn<QString>("lastValue");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("hand-made file with CR LF pairs")
        << varno::ToLegacyCodePage(
               QStringLiteral("3\r\n\r1A 2B\r\n\r500\r\n\r温度\r\n\r\n\rold remainder\r\n\r"))
        << 1 << QStringList{"1A 2B", "500", "温度"} << "温度" << QStringList{};
    QTest::newRow("truncated inside a value")
        << QByteArray("6\r\n\r01\r\n\r2000\r\n\rtail") << 2 << QStringList{"01", "2000", "", "", "1000", ""}
        << "" << QStringList{};
    QTest::newRow("count not a multiple of three") << QByteArray("4\r\n\ra\r\n\rb\r\n\rc\r\n\rd\r\n\r") << 1
                                                   << QStringList{"a", "b", "c"} << "c" << QStringList{};
    QTest::newRow("count only") << QByteArray("0\r\n\r") << 0 << QStringList{} << "" << QStringList{};
    QTest::newRow("no separator at all")
        << QByteArray("garbage") << 0 << QStringList{} << "" << QStringList{};
    QTest::newRow("invalid legacy bytes show as replacement characters")
        << QByteArray("3\r\n\r\xFF\r\n\r1000\r\n\rok\r\n\r") << 1
        << QStringList{QString(QChar::ReplacementCharacter), "1000", "ok"} << "ok" << QStringList{};

    QStringList oversize;
    for (int row = 0; row < 50; ++row)
        oversize << (row == 0 ? QString("AB").repeated(1500) : QStringLiteral("0102"))
                 << QStringLiteral("1000") << QStringLiteral("第%1行").arg(row);
    QTest::newRow("oversize file and item")
        << ParamBytes(oversize) << 50 << oversize.mid(0, 6) << "第49行" << QStringList{};

    QStringList tooMany;
    for (int i = 0; i < 3 * 53; ++i)
        tooMany << QString::number(i);
    QTest::newRow("more than fifty rows") << ParamBytes(tooMany) << 50 << tooMany.mid(0, 3) << "149"
                                          << QStringList{QStringLiteral("不能再添加！")};
}

void CommandBarTest::startUpLoad() {
    QFETCH(QByteArray, content);
    QFETCH(int, rowCount);
    QFETCH(QStringList, firstValues);
    QFETCH(QString, lastValue);
    QFETCH(QStringList, messages);
    WriteFile(kParamFile, content);
    StartWindow();
    QCOMPARE(m_catcher->texts(), messages);
    QCOMPARE(rows(), rowCount);
    QCOMPARE(RowValues().mid(0, firstValues.size()), firstValues);
    if (rowCount > 0)
        QCOMPARE(RowValues().last(), lastValue); // values beyond the last row's edits are dropped
    QCOMPARE(ReadFile(kParamFile), content);     // loading never writes
}

void CommandBarTest::emptyOrMissingFile() {
    StartWindow(); // no file: start-up stays silent and leaves the directory alone
    QVERIFY(m_catcher->texts().isEmpty());
    QCOMPARE(rows(), 0);
    QVERIFY(!QFileInfo::exists(QStringLiteral("log")));
    AddRows(1);
    button(1011)->click();
    QCOMPARE(m_catcher->texts(), QStringList{QStringLiteral("没有配置文件！")});
    QVERIFY(!QFileInfo::exists(kParamFile));

    m_window.reset();
    m_catcher->Clear();
    WriteFile(kParamFile, QByteArray());
    StartWindow(); // an empty file: silent too
    QVERIFY(m_catcher->texts().isEmpty());
    AddRows(1);
    button(1011)->click();
    QCOMPARE(m_catcher->texts(), QStringList{QStringLiteral("没有配置文件！")});
    QCOMPARE(RowValues(), (QStringList{"", "1000", ""}));
}

void CommandBarTest::failedWriteIsNotReportedAsSaved() {
    StartWindow();
    AddRows(1);
    QVERIFY(QDir().mkpath(QStringLiteral("log")));
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), kParamFile)); // every write fails: no space left
    button(1110)->click();
    QCOMPARE(m_catcher->texts().size(), 2);
    QVERIFY(!m_catcher->texts().first().isEmpty());
    QCOMPARE(m_catcher->texts().last(), QStringLiteral("错误！"));
}

void CommandBarTest::unopenableFileReportsTheError() {
    QVERIFY(QDir().mkpath(kParamFile)); // a folder where the file should be
    StartWindow();
    QCOMPARE(m_catcher->texts().size(), 2);
    QVERIFY(!m_catcher->texts().first().isEmpty());
    QCOMPARE(m_catcher->texts().last(), QStringLiteral("参数错误！"));
    QCOMPARE(rows(), 0);
    AddRows(1);
    for (int id : {1011, 1110}) {
        m_catcher->Clear();
        button(id)->click();
        QCOMPARE(m_catcher->texts().size(), 2);
        QCOMPARE(m_catcher->texts().last(), QStringLiteral("错误！"));
    }
    QVERIFY(QFileInfo(kParamFile).isDir());
}

QTEST_MAIN(CommandBarTest)
#include "tst_commandbar.moc"

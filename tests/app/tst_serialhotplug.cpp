// A serial device that goes away while open and comes back: the link goes down with a line
// naming the device, and 自动重连 opens it again once it is back. The device is a typed path
// (a link to a pseudo-terminal), so it can leave and return under the same name.
#include "session/ConsoleSession.h"
#include "support/EngineInnards.h"
#include "session/link/Link.h"
#include "session/receive/ReceiveQueue.h"
#include "support/PtyPair.h"
#include "support/UdpConnect.h"
#include "support/WindowFixture.h"
#include "widgets/DisplayLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <numeric>

namespace {

const QByteArray kGetCurrentTime = QByteArray::fromHex("59020004010847");
constexpr int kReturnMs = 10000;
// Thousands of frames decoded and shown, on a machine shared with other builds.
constexpr int kStreamMs = 60000;

// A probe report carrying n in its body, so each can be told apart in the log.
QByteArray NumberedFrame(int n) {
    QByteArray frame = QByteArray::fromHex("ED057856341270");
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.append(char((n >> shift) & 0xFF));
    frame.append(QByteArray(21, '\0'));
    return frame;
}

// The numbers of the numbered frames' hex lines in the text, in order.
QList<int> NumbersIn(const QString& text) {
    static const QRegularExpression hexLine(
        QStringLiteral("\r\nED 05 78 56 34 12 70 ([0-9A-F]{2}) ([0-9A-F]{2}) ([0-9A-F]{2}) ([0-9A-F]{2}) "));
    QList<int> numbers;
    for (const QRegularExpressionMatch& match : hexLine.globalMatch(text))
        numbers << (match.captured(1) + match.captured(2) + match.captured(3) + match.captured(4))
                       .toInt(nullptr, 16);
    return numbers;
}

} // namespace

class SerialHotPlugTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aVanishedDeviceIsNamedAndReopenedWithTheTick();
    void withoutTheTickAReturningDeviceStaysClosed();
    void untickingEndsTheWaitButKeepsThePath();
    void theOtherLinkAndFindAreUsableOnceTheVanishIsReported_data();
    void theOtherLinkAndFindAreUsableOnceTheVanishIsReported();
    void theTickIsKeptInTheSettings();
    void theVanishNoticeFollowsEveryFrameReadBeforeIt_data();
    void theVanishNoticeFollowsEveryFrameReadBeforeIt();

private:
    QPushButton* openButton() const { return m_fixture->control<QPushButton>(1166); }
    QComboBox* portBox() const { return m_fixture->control<QComboBox>(1050); }
    QCheckBox* autoReconnect() const {
        return m_window->findChild<QCheckBox*>(QStringLiteral("autoReconnect"));
    }
    QString log() const { return m_window->displayLog().CompleteText(); }
    QString linkShown() const { return m_window->findChild<QLabel*>(QStringLiteral("statusLink"))->text(); }
    // A window, and the device path in its folder.
    void StartFixture();
    // The device path points at pty from now on.
    void Plug(const PtyPair& pty);
    // Opens the device path and takes the opening query off the line.
    void OpenDevice(PtyPair& pty);
    // The device leaves: its path is gone and the far end closes.
    void Unplug(PtyPair& pty);

    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    MessageBoxCatcher* m_boxes = nullptr;
    QString m_device;
};

void SerialHotPlugTest::init() {
    StartFixture();
    QVERIFY(autoReconnect());
}

void SerialHotPlugTest::StartFixture() {
    m_fixture = std::make_unique<WindowFixture>();
    m_window = &m_fixture->window();
    m_boxes = &m_fixture->boxes();
    m_device = m_fixture->folder().path() + QStringLiteral("/ttyGateway");
}

void SerialHotPlugTest::cleanup() {
    m_fixture.reset();
}

void SerialHotPlugTest::Plug(const PtyPair& pty) {
    QFile::remove(m_device);
    QVERIFY(QFile::link(pty.devicePath(), m_device));
}

void SerialHotPlugTest::OpenDevice(PtyPair& pty) {
    Plug(pty);
    portBox()->setEditText(m_device);
    openButton()->click();
    QCOMPARE(m_boxes->texts(), QStringList{});
    QCOMPARE(pty.Read(kGetCurrentTime.size()), kGetCurrentTime);
}

void SerialHotPlugTest::Unplug(PtyPair& pty) {
    QVERIFY(QFile::remove(m_device));
    pty.CloseFarEnd();
}

void SerialHotPlugTest::aVanishedDeviceIsNamedAndReopenedWithTheTick() {
    autoReconnect()->setChecked(true);
    PtyPair first;
    QVERIFY(first.ok());
    OpenDevice(first);
    Unplug(first);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->client().connected(), kReturnMs);
    // In its place behind what was read before: a turn of the event loop later.
    QTRY_VERIFY2(log().contains(QStringLiteral("\r\n串口 %1 已断开").arg(m_device)), qPrintable(log()));
    QCOMPARE(m_boxes->texts(), QStringList{});
    // While it waits, the box keeps the path and the status bar says what it waits for.
    QCOMPARE(portBox()->currentText(), m_device);
    QCOMPARE(linkShown(), QStringLiteral("等待 %1 重新出现").arg(m_device));
    QCOMPARE(openButton()->text(), QStringLiteral("打开串口"));

    PtyPair second;
    QVERIFY(second.ok());
    Plug(second);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->client().connected(), kReturnMs);
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::Serial);
    QCOMPARE(second.Read(kGetCurrentTime.size()), kGetCurrentTime);
    QVERIFY(log().contains(QStringLiteral("\r\n串口 %1 已重新打开").arg(m_device)));
    QCOMPARE(openButton()->text(), QStringLiteral("关闭串口"));
    QVERIFY(openButton()->isEnabled());
    QCOMPARE(portBox()->currentText(), m_device);
    QCOMPARE(m_boxes->texts(), QStringList{});

    // Closed by hand, it stays closed.
    openButton()->click();
    QVERIFY(!m_window->client().connected());
    QTest::qWait(2000);
    QVERIFY(!m_window->client().connected());
}

void SerialHotPlugTest::withoutTheTickAReturningDeviceStaysClosed() {
    PtyPair first;
    QVERIFY(first.ok());
    OpenDevice(first);
    Unplug(first);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->client().connected(), kReturnMs);
    QTRY_VERIFY(log().contains(QStringLiteral("\r\n串口 %1 已断开").arg(m_device)));

    PtyPair second;
    QVERIFY(second.ok());
    Plug(second);
    QTest::qWait(2000); // several rounds of the reconnect check, had it been ticked
    QVERIFY(!m_window->client().connected());
    QVERIFY(!log().contains(QStringLiteral("已重新打开")));
    QCOMPARE(second.Read(1, 200), QByteArray());
    QCOMPARE(m_boxes->texts(), QStringList{});
    QCOMPARE(linkShown(), QStringLiteral("未连接"));

    // The box still names the device (not the first port the scan lists): 打开串口 opens it.
    QCOMPARE(portBox()->currentText(), m_device);
    openButton()->click();
    QCOMPARE(m_boxes->texts(), QStringList{});
    QCOMPARE(second.Read(kGetCurrentTime.size()), kGetCurrentTime);
    QVERIFY(m_window->client().connected());
}

// Unticking 自动重连 while it waits ends the waiting; the path stays in the box.
void SerialHotPlugTest::untickingEndsTheWaitButKeepsThePath() {
    autoReconnect()->setChecked(true);
    PtyPair first;
    QVERIFY(first.ok());
    OpenDevice(first);
    Unplug(first);
    QTRY_COMPARE_WITH_TIMEOUT(linkShown(), QStringLiteral("等待 %1 重新出现").arg(m_device), kReturnMs);
    autoReconnect()->setChecked(false);
    QCOMPARE(linkShown(), QStringLiteral("未连接"));
    QCOMPARE(portBox()->currentText(), m_device);
    PtyPair second;
    QVERIFY(second.ok());
    Plug(second);
    QCOMPARE(second.Read(1, 1200), QByteArray());
    QVERIFY(!m_window->client().connected());
}

void SerialHotPlugTest::theOtherLinkAndFindAreUsableOnceTheVanishIsReported_data() {
    QTest::addColumn<bool>("ticked");
    QTest::newRow("自动重连 ticked") << true;
    QTest::newRow("自动重连 not ticked") << false;
}

// 连接, 设置网关端口 and 查找 wait while the port is open, and come back with the vanish
// without a port being opened and closed first.
void SerialHotPlugTest::theOtherLinkAndFindAreUsableOnceTheVanishIsReported() {
    QFETCH(bool, ticked);
    autoReconnect()->setChecked(ticked);
    PtyPair first;
    QVERIFY(first.ok());
    OpenDevice(first);
    const QList<int> otherButtons{1005, 1098, 1130};
    for (int id : otherButtons)
        QVERIFY(!m_fixture->find(id)->isEnabled());
    Unplug(first);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("\r\n串口 %1 已断开").arg(m_device)), kReturnMs);
    QVERIFY(!m_window->client().connected());
    for (int id : otherButtons)
        QVERIFY2(m_fixture->find(id)->isEnabled(), qPrintable(QString::number(id)));

    ConnectUdpTo(*m_window, m_fixture->peer().port());
    QVERIFY(m_window->client().connected());
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::Udp);
    QCOMPARE(m_boxes->texts(), QStringList{});
    // The UDP link in use, a returning device is left alone.
    PtyPair second;
    QVERIFY(second.ok());
    Plug(second);
    QCOMPARE(second.Read(1, 1200), QByteArray());
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::Udp);
}

void SerialHotPlugTest::theTickIsKeptInTheSettings() {
    QVERIFY(!autoReconnect()->isChecked());
    autoReconnect()->setChecked(true);
    m_fixture->Reopen();
    m_window = &m_fixture->window();
    QVERIFY(autoReconnect()->isChecked());
    autoReconnect()->setChecked(false);
    m_fixture->Reopen();
    m_window = &m_fixture->window();
    QVERIFY(!autoReconnect()->isChecked());
}

void SerialHotPlugTest::theVanishNoticeFollowsEveryFrameReadBeforeIt_data() {
    QTest::addColumn<bool>("behind");
    QTest::newRow("the console behind the line") << true;
    QTest::newRow("the console keeping up") << false;
}

// 13 180 frames read before the device went away were once logged after 串口 … 已断开: the
// notice went straight to the log while the frames still waited in the link's queue.
void SerialHotPlugTest::theVanishNoticeFollowsEveryFrameReadBeforeIt() {
    QFETCH(bool, behind);
    PtyPair pty;
    QVERIFY(pty.ok());
    OpenDevice(pty);
    auto* queue = SessionOf(*m_window).serialLink().findChild<ReceiveQueue*>();
    QVERIFY(queue);
    if (behind)
        EngineOf(*m_window).Run([queue] { queue->Hold(true); }); // whatever the machine's speed
    constexpr int kFrames = 3000;
    QByteArray stream;
    for (int n = 0; n < kFrames; ++n)
        stream += NumberedFrame(n);
    pty.Write(stream);
    // Read by the console, but for what the system still passes on between the two ends:
    // that never arrives once the line is closed. The kernel hands the bytes on in pieces, so
    // the line can read empty for a moment with more behind: it counts as read once it stays so.
    const auto drained = [&pty] {
        if (pty.Unread() != 0)
            return false;
        QTest::qWait(100);
        return pty.Unread() == 0;
    };
    QVERIFY(QTest::qWaitFor(drained, kStreamMs));
    Unplug(pty);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->client().connected(), kReturnMs);
    if (behind)
        EngineOf(*m_window).Run([queue] { queue->Hold(false); });

    const QString notice = QStringLiteral("\r\n串口 %1 已断开").arg(m_device);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(notice), kStreamMs);
    const QString shown = log();
    const qsizetype at = shown.indexOf(notice);
    const QList<int> before = NumbersIn(shown.left(at));
    QCOMPARE(NumbersIn(shown.mid(at)), QList<int>{});
    // Every frame the console took stands before the notice, in order and without a gap.
    QList<int> inOrder(before.size());
    std::iota(inOrder.begin(), inOrder.end(), 0);
    QCOMPARE(before, inOrder);
    QTRY_COMPARE(m_fixture->text(1016).toLongLong(), qint64(before.size()) * 32);
    QVERIFY2(before.size() > kFrames / 2, qPrintable(QString::number(before.size())));
    QCOMPARE(m_boxes->texts(), QStringList{});
}

QTEST_MAIN(SerialHotPlugTest)
#include "tst_serialhotplug.moc"

// 运行序列 on the command bar: the ticked rows in order at their delays, measured where they
// arrive (a UDP peer and a pseudo-terminal read on threads of their own), and how a run ends.
#include "app/MainWindow.h"
#include "support/PtyPair.h"
#include "support/UdpConnect.h"
#include "support/WindowFixture.h"
#include "widgets/DisplayLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// One read and the time just after it returned. On UDP a read is one datagram; on the
// pseudo-terminal it may hold several bytes, which then share a stamp.
struct Arrival {
    QByteArray bytes;
    Clock::time_point at;
};

// Reads a descriptor on a thread of its own and stamps each read as it arrives, so the
// console's event loop being busy cannot move the stamps.
class StampedFarEnd {
public:
    // The descriptor is borrowed: whoever opened it must keep it open until this object is gone.
    explicit StampedFarEnd(int fd) : m_fd(fd), m_reader([this] { Read(); }) {}
    ~StampedFarEnd() {
        // The reader sees the flag within about 20 ms, when its poll times out. Joining here keeps
        // the thread from touching members that are being destroyed.
        m_stop = true;
        m_reader.join();
    }
    std::vector<Arrival> arrivals() const {
        // Returns a copy, so callers can walk it while the reader goes on appending.
        std::lock_guard lock(m_lock);
        return m_arrivals;
    }
    // The bytes of the reads from `since` on, one entry a byte (rows of one byte each).
    std::vector<Arrival> BytesSince(Clock::time_point since, qsizetype skipPrefix) const {
        // With skipPrefix 3 the datagram "NTU\x04" yields the single entry 04; with 0 each byte
        // read counts. A read no longer than the prefix yields nothing.
        std::vector<Arrival> bytes;
        for (const Arrival& read : arrivals())
            if (read.at >= since)
                for (qsizetype i = skipPrefix; i < read.bytes.size(); ++i)
                    bytes.push_back({read.bytes.mid(i, 1), read.at});
        return bytes;
    }
    bool WaitForBytes(Clock::time_point since, qsizetype skipPrefix, std::size_t count, int timeoutMs) const {
        // qWaitFor keeps the event loop turning, which the console needs to send the rows being
        // waited for.
        return QTest::qWaitFor([&] { return BytesSince(since, skipPrefix).size() >= count; }, timeoutMs);
    }

private:
    void Read() {
        while (!m_stop) {
            pollfd watched{m_fd, POLLIN, 0};
            // A timeout, an error or an event without POLLIN goes back to the stop flag. The short
            // timeout is what bounds the destructor's wait.
            if (poll(&watched, 1, 20) <= 0 || !(watched.revents & POLLIN))
                continue;
            char buffer[2048];
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            // Taken after the read, so the lock is not held while waiting for data and arrivals()
            // is not kept waiting by a quiet link.
            std::lock_guard lock(m_lock);
            m_arrivals.push_back({QByteArray(buffer, static_cast<qsizetype>(n)), Clock::now()});
        }
    }

    int m_fd;
    std::atomic<bool> m_stop = false;
    // Mutable because arrivals() is const and still has to lock.
    mutable std::mutex m_lock;
    std::vector<Arrival> m_arrivals;
    // Must stay the last member: members are initialised in order of declaration, and the thread
    // starts using the others at once.
    std::thread m_reader;
};

// A UDP socket on 127.0.0.1 for the far end of the UDP link.
struct UdpFarEnd {
    UdpFarEnd() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        // The port stays 0, so bind() lets the system pick a free one; getsockname() then reads it
        // back, and ntohs() turns it into host order for ConnectUdpTo().
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~UdpFarEnd() { close(fd); }
    int fd = -1;
    quint16 port = 0;
};

enum class Link { Udp, Serial };

// Whole milliseconds, cut rather than rounded: 179.9 counts as 179.
qint64 MsBetween(const Arrival& a, const Arrival& b) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(b.at - a.at).count();
}

// What the gate lets through at the shortest, less what the stamps may be off by.
constexpr int kGateSpacingMs = 180;
// Comes off each lower bound: after a row with a delay of 300 the next may arrive from 285 ms on,
// after one with a delay of 0 from 180 - 15 = 165 ms.
constexpr int kStampSlackMs = 15;

} // namespace

// Lets a Link travel through the test's data table as a QVariant. The macro has to stand at global
// scope, after the enum.
Q_DECLARE_METATYPE(Link)

class CommandBarSequenceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rowsGoInOrderAtTheirDelays_data();
    void rowsGoInOrderAtTheirDelays();
    void stopEndsARunThatLoopsUntilStopped();
    void aLostLinkEndsTheRunAndSaysWhere();
    void aRefusedRowEndsTheRunAndSaysWhy();
    void ticksAndDelaysAreKeptWithTheRows();
    void runsWithTheEngineOnItsOwnThread();

private:
    void StartWindow();
    void AddRow(const QString& hex, bool inSequence, const QString& delay);
    QWidget* page() const { return m_fixture->window().findChild<QWidget*>(QStringLiteral("CDialog5")); }
    template <class W> W* named(const QString& name) const { return page()->findChild<W*>(name); }
    QString log() {
        m_fixture->window().displayLog().Flush();
        return m_fixture->window().displayLog().CompleteText();
    }
    QString status() const { return named<QLabel>(QStringLiteral("sequenceStatus"))->text(); }
    // 0 rounds means looping until stopped. The click disables the run button before it returns,
    // and WaitUntilEnded() depends on that: it takes an enabled button as the end of the run and
    // would otherwise return at once.
    void Run(int rounds) {
        named<QSpinBox>(QStringLiteral("sequenceRounds"))->setValue(rounds);
        named<QPushButton>(QStringLiteral("runSequence"))->click();
    }
    bool WaitUntilEnded() {
        return QTest::qWaitFor([&] { return named<QPushButton>(QStringLiteral("runSequence"))->isEnabled(); },
                               20000);
    }

    std::unique_ptr<WindowFixture> m_fixture;
    // Index of the next row AddRow() fills. It must match the rows in the window, so it goes back
    // to 0 with a new fixture.
    int m_rows = 0;
};

void CommandBarSequenceTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_rows = 0;
    StartWindow();
}

void CommandBarSequenceTest::cleanup() {
    m_fixture.reset();
}

void CommandBarSequenceTest::StartWindow() {
    qobject_cast<QTabWidget*>(m_fixture->window().control(window_ids::kPageTabs))->setCurrentIndex(4);
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->window()));
}

void CommandBarSequenceTest::AddRow(const QString& hex, bool inSequence, const QString& delay) {
    // The click comes first because the controls looked up below belong to the row it adds. Ids
    // count from 0 and object names from 1: the third row is 11402 and 11606, but sequence3 and
    // delay3.
    varno::Control<QPushButton>(*page(), 1129)->click();
    const int k = m_rows++;
    varno::Control<QCheckBox>(*page(), 11400 + k)->setChecked(true);
    varno::Control<QLineEdit>(*page(), 11600 + 3 * k)->setText(hex);
    named<QCheckBox>(QStringLiteral("sequence%1").arg(k + 1))->setChecked(inSequence);
    named<QLineEdit>(QStringLiteral("delay%1").arg(k + 1))->setText(delay);
}

void CommandBarSequenceTest::rowsGoInOrderAtTheirDelays_data() {
    QTest::addColumn<Link>("link");
    QTest::newRow("udp") << Link::Udp;
    QTest::newRow("pseudo-terminal") << Link::Serial;
}

// Six rows, the third not ticked; two delays below the gate's spacing wait for the gate.
void CommandBarSequenceTest::rowsGoInOrderAtTheirDelays() {
    QFETCH(Link, link);
    // Both ends are declared before farEnd, so they are destroyed after it and the reader thread
    // has been joined before its descriptor closes.
    UdpFarEnd udp;
    PtyPair pty;
    std::unique_ptr<StampedFarEnd> farEnd;
    qsizetype prefix = 0;
    if (link == Link::Udp) {
        farEnd = std::make_unique<StampedFarEnd>(udp.fd);
        ConnectUdpTo(m_fixture->window(), udp.port);
        // Length of the "NTU" that opens each datagram; the serial link carries the rows' bytes
        // without it.
        prefix = 3;
    } else {
        QVERIFY(pty.ok());
        farEnd = std::make_unique<StampedFarEnd>(pty.farEnd());
        m_fixture->control<QComboBox>(window_ids::kSerialPort)->setEditText(pty.devicePath());
        m_fixture->click(1166);
        // The button now offers to close the port, which shows that it opened.
        QCOMPARE(m_fixture->text(1166), QStringLiteral("关闭串口"));
        QVERIFY(QTest::qWaitFor([&] { return !farEnd->arrivals().empty(); })); // the opening query
    }
    QVERIFY(m_fixture->boxes().texts().isEmpty());
    // A row's delay is the wait after it: 300 lies between rows 1 and 2. Rows 2 and 5, with 50 and
    // 0, are the ones held back by the gate.
    const int delays[] = {300, 50, 0, 250, 0, 200};
    for (int k = 0; k < 6; ++k)
        AddRow(QStringLiteral("0%1").arg(k + 1), k != 2, QString::number(delays[k]));
    QTest::qWait(kGateSpacingMs); // the opening query's spacing is over
    // Arrivals stamped before this, such as the opening query, are left out of the count.
    const Clock::time_point start = Clock::now();
    Run(2);
    QVERIFY(farEnd->WaitForBytes(start, prefix, 10, 20000));
    QVERIFY(WaitUntilEnded());
    const std::vector<Arrival> got = farEnd->BytesSince(start, prefix);
    // Five ticked rows in two rounds. The count is taken after the run has ended, so an extra row
    // would show as well.
    QCOMPARE(got.size(), std::size_t{10});
    const int rows[] = {1, 2, 4, 5, 6};
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int row = rows[i % 5];
        QCOMPARE(got[i].bytes, QByteArray(1, static_cast<char>(row)));
        if (i + 1 == got.size())
            break;
        // The pattern runs on across the rounds: at i = 4 the row is 6, and its 200 ms separate
        // the end of round one from row 1 of round two. Only a lower bound is checked, so a slow
        // machine does not fail the test.
        const int waited = std::max(delays[row - 1], kGateSpacingMs);
        QVERIFY2(MsBetween(got[i], got[i + 1]) >= waited - kStampSlackMs,
                 qPrintable(QStringLiteral("row %1: %2 ms").arg(row).arg(MsBetween(got[i], got[i + 1]))));
    }
    QCOMPARE(status(), QStringLiteral("命令栏序列完成：共 2 轮"));
    QVERIFY(log().contains(QStringLiteral("\r\n命令栏序列完成：共 2 轮")));
    QVERIFY(m_fixture->boxes().texts().isEmpty());
}

void CommandBarSequenceTest::stopEndsARunThatLoopsUntilStopped() {
    FakeGateway& peer = m_fixture->peer();
    ConnectUdpTo(m_fixture->window(), peer.port());
    AddRow(QStringLiteral("A1 {n}"), true, QStringLiteral("200"));
    AddRow(QStringLiteral("B2"), true, QStringLiteral("200"));
    Run(0);
    QVERIFY(!named<QPushButton>(QStringLiteral("runSequence"))->isEnabled());
    QVERIFY(peer.WaitForDatagrams(5));
    QVERIFY(status().startsWith(QStringLiteral("序列：第 ")));
    named<QPushButton>(QStringLiteral("stopSequence"))->click();
    // Checked without waiting: the stop click itself must end the run.
    QVERIFY(named<QPushButton>(QStringLiteral("runSequence"))->isEnabled());
    const qsizetype stoppedAt = peer.received().size();
    // Asks for one datagram more than had come. 600 ms is three row delays, long enough for a run
    // still going to show itself.
    QVERIFY(!peer.WaitForDatagrams(static_cast<int>(stoppedAt) + 1, 600));
    // Row 1 counts its own sends across the rounds.
    const QList<QByteArray>& got = peer.received();
    // Even places are row 1 with its counter at i / 2, odd places row 2: the fifth datagram, i =
    // 4, is A1 02.
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got[i], i % 2 == 0 ? QByteArray("NTU\xA1", 4) + char(i / 2) : QByteArray("NTU\xB2"));
    QVERIFY2(log().contains(QStringLiteral("\r\n命令栏序列停止：已按 停止，第 ")), qPrintable(log()));
    QVERIFY(status().startsWith(QStringLiteral("命令栏序列停止：已按 停止")));
}

// Without a box: the run ends at the next row due, and the log says which and why.
void CommandBarSequenceTest::aLostLinkEndsTheRunAndSaysWhere() {
    FakeGateway& peer = m_fixture->peer();
    ConnectUdpTo(m_fixture->window(), peer.port());
    AddRow(QStringLiteral("01"), true, QStringLiteral("300"));
    AddRow(QStringLiteral("02"), true, QStringLiteral("300"));
    Run(0);
    QVERIFY(peer.WaitForDatagrams(1));
    // Has to come within the 300 ms after row 1. Later than that row 2 would have gone out, and
    // both the count of one and the row named in the log would be wrong.
    m_fixture->click(1005); // 断开
    QVERIFY(WaitUntilEnded());
    QVERIFY2(log().contains(QStringLiteral("\r\n命令栏序列停止：第 2 行：连接已断开")), qPrintable(log()));
    QCOMPARE(peer.received().size(), 1);
    QVERIFY(m_fixture->boxes().texts().isEmpty());
}

void CommandBarSequenceTest::aRefusedRowEndsTheRunAndSaysWhy() {
    FakeGateway& peer = m_fixture->peer();
    ConnectUdpTo(m_fixture->window(), peer.port());
    AddRow(QStringLiteral("01"), true, QStringLiteral("0"));
    // G is no hex digit. Row 1 still goes out, since a row is refused when its turn comes and not
    // before the run starts.
    AddRow(QStringLiteral("1G"), true, QStringLiteral("0"));
    AddRow(QStringLiteral("03"), true, QStringLiteral("0"));
    Run(1);
    QVERIFY(WaitUntilEnded());
    QVERIFY2(log().contains(QStringLiteral(
                 "\r\n命令栏序列停止：第 2 行：发送数据长度超出范围！（第 2 个字符“G”不是十六进制数字）")),
             qPrintable(log()));
    // 400 ms is well past the gate's spacing, so row 3, with no delay to wait for, would have
    // arrived if the run had gone on.
    QVERIFY(!peer.WaitForDatagrams(2, 400));
    QCOMPARE(peer.received(), QList<QByteArray>{QByteArray("NTU\x01")});
    QVERIFY(m_fixture->boxes().texts().isEmpty());
}

void CommandBarSequenceTest::ticksAndDelaysAreKeptWithTheRows() {
    AddRow(QStringLiteral("01"), false, QStringLiteral("120"));
    AddRow(QStringLiteral("02"), true, QStringLiteral("750"));
    // No row is added after this: both must come back by themselves, each with its own tick and
    // delay, which differ so that a mix-up would show.
    m_fixture->Reopen();
    StartWindow();
    QVERIFY(!named<QCheckBox>(QStringLiteral("sequence1"))->isChecked());
    QVERIFY(named<QCheckBox>(QStringLiteral("sequence2"))->isChecked());
    QCOMPARE(named<QLineEdit>(QStringLiteral("delay1"))->text(), QStringLiteral("120"));
    QCOMPARE(named<QLineEdit>(QStringLiteral("delay2"))->text(), QStringLiteral("750"));
}

void CommandBarSequenceTest::runsWithTheEngineOnItsOwnThread() {
    // Dropped before the next is made; assigning alone would build the new fixture while the old
    // one still existed. m_rows is still 0 from init(), so it fits the new window.
    m_fixture.reset();
    m_fixture = std::make_unique<WindowFixture>();
    StartWindow();
    FakeGateway& peer = m_fixture->peer();
    ConnectUdpTo(m_fixture->window(), peer.port());
    for (int k = 1; k <= 3; ++k)
        AddRow(QStringLiteral("0%1").arg(k), true, QStringLiteral("0"));
    Run(2);
    QVERIFY(WaitUntilEnded());
    // The end of the run and the arrival of its last datagram are separate events, so both are
    // waited for before received() is indexed up to 5.
    QVERIFY(peer.WaitForDatagrams(6));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(peer.received()[i], QByteArray("NTU") + char(i % 3 + 1));
    QCOMPARE(status(), QStringLiteral("命令栏序列完成：共 2 轮"));
}

QTEST_MAIN(CommandBarSequenceTest)
#include "tst_commandbarsequence.moc"

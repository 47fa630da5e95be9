// Faults the console must live through: a serial device that vanishes, line noise, a local
// port held elsewhere, odd datagrams, a full disk and damaged parameter files. After each
// one the console still works and has lost nothing it received.
#include "app/Housekeeping.h"
#include "support/EngineInnards.h"
#include "app/MainWindow.h"
#include "app/NumberSettings.h"
#include "session/ConsoleSession.h"
#include "session/link/Link.h"
#include "session/link/SerialLink.h"
#include "session/link/SerialReceiver.h"
#include "session/receive/ReceiveQueue.h"
#include "session/send/SendGate.h"
#include "session/transcript/CodePage.h"
#include "session/transcript/Transcript.h"
#include "support/DayFiles.h"
#include "support/FakeGateway.h"
#include "support/GateState.h"
#include "support/PtyPair.h"
#include "support/ResidentMemory.h"
#include "support/UdpFlood.h"
#include "support/UplinkFrame.h"
#include "support/WindowFixture.h"
#include "widgets/ControlById.h"
#include "widgets/DisplayLog.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <thread>

namespace {

const QByteArray kGetCurrentTime = QByteArray::fromHex("59020004010847");

QString StampLine(quint8 fraction) {
    return QStringLiteral("\r\nT=12345678.%1  ").arg(fraction, 2, 10, QLatin1Char('0'));
}

QString HexLine(const QByteArray& bytes) {
    return QStringLiteral("\r\n") + QString::fromLatin1(bytes.toHex(' ').toUpper()) + u' ';
}

QByteArray RandomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

QString DayFile() {
    return QStringLiteral("log/data") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".txt");
}

// Everything the run showed: the day's files after a last save.
QString SavedAndShown(MainWindow& window) {
    window.SaveDisplayLog();
    return DayFilesText();
}

// The longest pause of the event loop, seen by a 10 ms timer.
class GapProbe {
public:
    GapProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
            m_peakMiB = std::max(m_peakMiB, ResidentMiB());
        });
        m_clock.start();
        m_timer.start(10);
    }
    qint64 longestMs() const { return m_longest; }
    double peakMiB() const { return m_peakMiB; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    double m_peakMiB = 0;
};

// The N of every "丢弃 N 个数据报（接收过快）" line (or "丢弃 N 字节（接收过快）" for the
// serial line), in order.
QList<qint64> DropLines(const QString& text, const QString& unit = QStringLiteral("个数据报")) {
    QList<qint64> counts;
    const QRegularExpression dropLine(QStringLiteral("\r\n丢弃 (\\d+) %1（接收过快）").arg(unit));
    for (const QRegularExpressionMatch& match : dropLine.globalMatch(text))
        counts << match.captured(1).toLongLong();
    return counts;
}

qint64 Sum(const QList<qint64>& counts) {
    return std::accumulate(counts.begin(), counts.end(), qint64{0});
}

} // namespace

class FaultsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void serialDeviceVanishesMidStreamAndComesBack();
    void bytesCollectedWhenTheLinkEndsAreShown();
    void garbageFloodOnTheSerialLine();
    void takenUdpPortThenFreedConnects();
    void datagramsOfAnySize_data();
    void datagramsOfAnySize();
    void udpFloodIsBoundedAndEveryDropIsReported();
    void serialBurstBeyondTheBoundIsCountedNotHeld();
    void veryLargeDatagramsStayBoundedAndReachTheFileWhole();
    void failedSaveKeepsTheDisplayForTheNextSave_data();
    void failedSaveKeepsTheDisplayForTheNextSave();
    void fullDiskAtHousekeepingLosesNoLine();
    void fullDiskMidwayContinuesFromTheFirstByteNotWritten();
    void closingWithAnUnwritableLogRetriesOrKeepsTheTextInTheStateFolder_data();
    void closingWithAnUnwritableLogRetriesOrKeepsTheTextInTheStateFolder();
    void damagedParamFileAtStartUp_data();
    void damagedParamFileAtStartUp();

private:
    void StartWindow();
    QPushButton* button(int id) const { return m_fixture->control<QPushButton>(id); }
    QComboBox* portBox() const { return m_fixture->control<QComboBox>(window_ids::kSerialPort); }
    QString label(int id) const { return m_fixture->text(id); }
    void setText(int id, const QString& text) { m_fixture->setText(id, text); }
    QString log() { return m_window->displayLog().CompleteText(); }
    QString StatusLine() const { return m_window->findChild<QLabel*>(QStringLiteral("statusLine"))->text(); }
    // The engine's drop totals and day's file backlog, read on its thread.
    struct Drops {
        qint64 datagrams = 0;
        qint64 serialBytes = 0;
    };
    Drops Dropped() const {
        const ConsoleSession& session = SessionOf(*m_window);
        return EngineOf(*m_window).Get([&] {
            return Drops{session.droppedDatagrams(), session.droppedSerialBytes()};
        });
    }
    varno::DayFileWriter::Backlog Backlog() const {
        return EngineOf(*m_window).Get([this] { return EngineOf(*m_window).transcript().backlog(); });
    }
    void Hold(ReceiveQueue* queue, bool held) const {
        EngineOf(*m_window).Run([=] { queue->Hold(held); });
    }
    void OpenPort(PtyPair& pty);
    void ConnectUdp();
    void WriteInPieces(PtyPair& pty, const QByteArray& bytes);

    std::unique_ptr<WindowFixture> m_fixture;
    MessageBoxCatcher* m_boxes = nullptr;
    FakeGateway* m_gateway = nullptr;
    MainWindow* m_window = nullptr;
    quint16 m_localPort = 0;
};

void FaultsTest::init() {
    m_fixture = std::make_unique<WindowFixture>(QMessageBox::Ok, WindowStart::Later);
    m_boxes = &m_fixture->boxes();
    m_gateway = &m_fixture->peer();
}

void FaultsTest::cleanup() {
    m_fixture.reset();
}

void FaultsTest::StartWindow() {
    m_fixture->StartWindow();
    m_window = &m_fixture->window();
}

// Opens the pseudo-terminal and takes the "获取当前时间" frame off the line.
void FaultsTest::OpenPort(PtyPair& pty) {
    portBox()->setEditText(pty.devicePath());
    button(1166)->click();
    QCOMPARE(m_boxes->texts(), QStringList{});
    QCOMPARE(button(1166)->text(), QStringLiteral("关闭串口"));
    QCOMPARE(pty.Read(kGetCurrentTime.size()), kGetCurrentTime);
}

void FaultsTest::ConnectUdp() {
    m_localPort = FreeUdpPort();
    setText(1009, QStringLiteral("127.0.0.1"));
    setText(1008, QString::number(m_localPort));
    setText(1010, QString::number(m_gateway->port()));
    button(1005)->click();
    QCOMPARE(m_boxes->texts(), QStringList{});
    QCOMPARE(button(1005)->text(), QStringLiteral("已连接"));
}

// A pseudo-terminal holds only a few kilobytes: the console reads between the pieces.
void FaultsTest::WriteInPieces(PtyPair& pty, const QByteArray& bytes) {
    constexpr qsizetype kPiece = 1024;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        pty.Write(bytes.mid(at, kPiece));
        QTest::qWait(1);
    }
}

void FaultsTest::serialDeviceVanishesMidStreamAndComesBack() {
    StartWindow();
    auto first = std::make_unique<PtyPair>();
    QVERIFY(first->ok());
    const QString firstPath = first->devicePath();
    OpenPort(*first);
    first->Write(UplinkFrame(1) + UplinkFrame(2));
    QTRY_COMPARE(label(1016), QStringLiteral("64"));
    first->Write(UplinkFrame(3));
    first->CloseFarEnd(); // the kernel may drop what the console had no time to read

    QTRY_VERIFY(!m_window->client().connected());
    QCOMPARE(m_boxes->texts(), QStringList{});
    QVERIFY(portBox()->findText(firstPath) < 0);
    const int counted = log().contains(HexLine(UplinkFrame(3))) ? 96 : 64;
    QTRY_COMPARE(label(1016).toInt(), counted);
    for (quint8 fraction = 1; fraction <= counted / 32; ++fraction) {
        QVERIFY(log().contains(StampLine(fraction)));
        QVERIFY(log().contains(HexLine(UplinkFrame(fraction))));
    }

    // The device comes back (on a new pseudo-terminal) and is opened again.
    PtyPair second;
    QVERIFY(second.ok());
    QTRY_VERIFY(!GateState::Of(*m_window).spacing());
    OpenPort(second);
    QVERIFY(m_window->client().connected());
    QCOMPARE(portBox()->currentText(), second.devicePath());
    second.Write(UplinkFrame(4));
    QTRY_VERIFY(log().endsWith(HexLine(UplinkFrame(4))));
    QVERIFY(log().contains(StampLine(4)));
    QTRY_COMPARE(label(1016), QString::number(counted + 32));
    QCOMPARE(m_boxes->texts(), QStringList{});
}

// Bytes that arrived within the last poll period when the link ends are still handed on,
// an unfinished frame as skipped bytes.
void FaultsTest::bytesCollectedWhenTheLinkEndsAreShown() {
    SerialReceiver receiver;
    QByteArray handedOn;
    QByteArray skipped;
    connect(&receiver, &SerialReceiver::batchReady, this, [&](const varno::SerialBatch& batch) {
        skipped.append(reinterpret_cast<const char*>(batch.skipped.data()), batch.skipped.size());
        handedOn.append(reinterpret_cast<const char*>(batch.blocks.data()), batch.blocks.size());
    });
    receiver.Start();
    receiver.Feed(UplinkFrame(1) + UplinkFrame(2) + UplinkFrame(3).left(7));
    receiver.Stop();
    QCOMPARE(handedOn, UplinkFrame(1) + UplinkFrame(2));
    QCOMPARE(skipped, UplinkFrame(3).left(7));
    QVERIFY(!receiver.running());
}

// Noise at full speed: every byte after the first lead byte is either decoded as a block
// or shown as skipped, the window stays usable and finds the next frame.
void FaultsTest::garbageFloodOnTheSerialLine() {
    StartWindow();
    PtyPair pty;
    QVERIFY(pty.ok());
    OpenPort(pty);
    const QByteArray flood = RandomBytes(128 * 1024, 11);
    WriteInPieces(pty, flood);

    const QRegularExpression skipLine(QStringLiteral("未解析 (?:[0-9A-F]{2} )*长度(\\d+) "));
    const qsizetype fromFirstLead = flood.size() - flood.indexOf(char(0xED));
    qsizetype accounted = 0;
    const auto allAccounted = [&] {
        qsizetype skipped = 0;
        for (const QRegularExpressionMatch& match : skipLine.globalMatch(SavedAndShown(*m_window)))
            skipped += match.captured(1).toLongLong();
        accounted = label(1016).toLongLong() + skipped;
        return fromFirstLead - accounted < 32;
    };
    QVERIFY2(QTest::qWaitFor(allAccounted, 30000), // once the line is quiet
             qPrintable(QStringLiteral("%1 of %2").arg(accounted).arg(fromFirstLead)));
    QVERIFY2(accounted <= fromFirstLead,
             qPrintable(QStringLiteral("%1 of %2").arg(accounted).arg(fromFirstLead)));
    QCOMPARE(m_boxes->texts(), QStringList{});
    QVERIFY(m_window->client().connected());

    // An unfinished block may swallow the next frame; the one after it reads again.
    pty.Write(UplinkFrame(5));
    QTest::qWait(50);
    pty.Write(UplinkFrame(6));
    QTRY_VERIFY(log().contains(StampLine(6)));
    QVERIFY(log().endsWith(HexLine(UplinkFrame(6))));
}

void FaultsTest::takenUdpPortThenFreedConnects() {
    StartWindow();
    m_localPort = FreeUdpPort();
    auto holder = std::make_unique<QUdpSocket>();
    QVERIFY(holder->bind(QHostAddress::AnyIPv4, m_localPort));
    setText(1009, QStringLiteral("127.0.0.1"));
    setText(1008, QString::number(m_localPort));
    setText(1010, QString::number(m_gateway->port()));
    button(1005)->click();
    QCOMPARE(m_boxes->texts().size(), 1);
    QVERIFY(m_boxes->texts().first().startsWith(QStringLiteral("绑定套接字失败！\n")));
    m_boxes->Clear();
    QCOMPARE(button(1005)->text(), QStringLiteral("连接")); // the link stays down
    QVERIFY(!m_window->client().connected());

    holder.reset(); // the other program lets the port go
    button(1005)->click();
    QCOMPARE(m_boxes->texts(), QStringList{});
    QCOMPARE(button(1005)->text(), QStringLiteral("已连接"));
    m_gateway->Send(UplinkFrame(7), m_localPort);
    QTRY_VERIFY(log().endsWith(HexLine(UplinkFrame(7))));
    QVERIFY(log().contains(StampLine(7)));
}

void FaultsTest::datagramsOfAnySize_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("decoded"); // how the decoder's text for it begins
    const QString shortText = QStringLiteral("非“ED”格式命令:");
    QTest::newRow("empty") << 0 << QString();
    QTest::newRow("1 byte") << 1 << shortText;
    QTest::newRow("31 bytes") << 31 << shortText;
    QTest::newRow("33 bytes") << 33 << StampLine(8);
    QTest::newRow("65507 bytes, the largest") << 65507 << StampLine(8);
}

// Each datagram is counted, decoded and shown whole, and the frame behind it still reads.
// An empty datagram carries nothing and leaves no trace.
void FaultsTest::datagramsOfAnySize() {
    QFETCH(int, size);
    QFETCH(QString, decoded);
    StartWindow();
    ConnectUdp();
    QByteArray datagram;
    while (datagram.size() < size)
        datagram += UplinkFrame(8);
    datagram.truncate(size);
    const QString before = log();
    m_gateway->Send(datagram, m_localPort);
    m_gateway->Send(UplinkFrame(9), m_localPort);
    QTRY_VERIFY(log().endsWith(HexLine(UplinkFrame(9))));
    QTRY_COMPARE(label(1016), QString::number(size + 32));

    const QString shown = log().mid(before.size());
    const QString sentinel = shown.mid(shown.indexOf(StampLine(9)));
    const QString forDatagram = shown.left(shown.size() - sentinel.size());
    if (size == 0) {
        QCOMPARE(forDatagram, QString());
        return;
    }
    QVERIFY2(forDatagram.startsWith(decoded), qPrintable(forDatagram.left(80)));
    QVERIFY(forDatagram.endsWith(HexLine(datagram)));
    QCOMPARE(m_boxes->texts(), QStringList{});
}

// A sender faster than the console: the queue stays within its bound, and every datagram
// sent is either received or reported dropped (by the queue or by the kernel), in the
// log once a second at most and as a running total in the status line.
void FaultsTest::udpFloodIsBoundedAndEveryDropIsReported() {
    constexpr qint64 kLimit = 2 * 1024 * 1024;
    QSettings().setValue(QLatin1String(varno::settings::kReceiveQueueBytes.key), kLimit);
    auto forgetLimit =
        qScopeGuard([] { QSettings().remove(QLatin1String(varno::settings::kReceiveQueueBytes.key)); });
    StartWindow();
    ConnectUdp();
    const double idleMiB = ResidentMiB();
    GapProbe probe;
    QElapsedTimer floodTime;
    floodTime.start();
    auto* queue = SessionOf(*m_window).udpLink().findChild<ReceiveQueue*>();
    QVERIFY(queue);
    UdpFlood flood(m_localPort, UplinkFrame(3));
    Hold(queue, true); // the console falls behind the flood whatever the machine's speed
    QTRY_VERIFY_WITH_TIMEOUT(Dropped().datagrams > 0, 20000);
    Hold(queue, false);
    QTest::qWait(4000);
    flood.Stop();
    const qint64 floodMs = floodTime.elapsed();

    QTRY_COMPARE_WITH_TIMEOUT(label(1016).toLongLong() / 32 + Dropped().datagrams, flood.sent(), 20000);
    const qint64 dropped = Dropped().datagrams;
    QTRY_COMPARE_WITH_TIMEOUT(Sum(DropLines(SavedAndShown(*m_window))), dropped,
                              10000); // the last drops reach the log
    const QList<qint64> lines = DropLines(SavedAndShown(*m_window));
    QVERIFY2(lines.size() <= floodMs / ConsoleSession::kDropReportMs + 3,
             qPrintable(QString::number(lines.size())));
    const auto* status = m_window->findChild<QLabel*>(QStringLiteral("statusDrops"));
    QTRY_VERIFY(status->text().contains(QString::number(dropped)));
    // The queue's bound plus the scrollback and records a few seconds fill.
    if (kResidentSizeIsTheProgramsOwn)
        QVERIFY2(probe.peakMiB() - idleMiB < 150, qPrintable(QString::number(probe.peakMiB() - idleMiB)));
    qInfo("sent %lld, dropped %lld in %lld lines, longest event-loop gap %lld ms, %.0f -> %.0f MiB",
          flood.sent(), dropped, qint64(lines.size()), probe.longestMs(), idleMiB, probe.peakMiB());

    // Once the flood is over nothing more is lost.
    m_gateway->Send(UplinkFrame(4), m_localPort);
    QTRY_VERIFY(log().endsWith(HexLine(UplinkFrame(4))));
    QCOMPARE(Dropped().datagrams, dropped);

    // 清计数 starts the drop total again with the other counters; the day's file keeps its lines.
    button(1017)->click(); // cleared on the engine's thread, a turn later
    QTRY_COMPARE(Dropped().datagrams, 0);
    QTRY_VERIFY2(!status->text().contains(QStringLiteral("丢弃")), qPrintable(status->text()));
    QCOMPARE(Sum(DropLines(SavedAndShown(*m_window))), dropped);
}

// A 10 MB burst on the serial line with a 1 MB bound while the decoder stalls: every byte
// from the first lead is decoded, shown as skipped or counted as a dropped block, and the
// line reads on after it.
void FaultsTest::serialBurstBeyondTheBoundIsCountedNotHeld() {
    QSettings().setValue(QLatin1String(varno::settings::kReceiveQueueBytes.key), 1024 * 1024);
    auto forgetLimit =
        qScopeGuard([] { QSettings().remove(QLatin1String(varno::settings::kReceiveQueueBytes.key)); });
    StartWindow();
    PtyPair pty;
    QVERIFY(pty.ok());
    OpenPort(pty);
    auto* queue = SessionOf(*m_window).serialLink().findChild<ReceiveQueue*>();
    QVERIFY(queue);
    QByteArray burst;
    for (int i = 0; burst.size() < 10 * 1024 * 1024; ++i)
        burst += UplinkFrame(quint8(i % 100));
    GapProbe probe;
    Hold(queue, true); // the console falls behind the line whatever the machine's speed
    std::atomic<bool> written{false};
    std::thread writer([&] {
        pty.Write(burst);
        written = true;
    });
    auto join = qScopeGuard([&] { writer.join(); });
    QTRY_VERIFY_WITH_TIMEOUT(Dropped().serialBytes > 0, 60000);
    Hold(queue, false);
    QTRY_VERIFY_WITH_TIMEOUT(written, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(label(1016).toLongLong() + Dropped().serialBytes, burst.size(), 60000);
    const qint64 dropped = Dropped().serialBytes;
    qInfo("dropped %lld bytes, longest event-loop gap %lld ms, peak %.0f MiB", dropped, probe.longestMs(),
          probe.peakMiB());
    QTRY_COMPARE_WITH_TIMEOUT(Sum(DropLines(SavedAndShown(*m_window), QStringLiteral("字节"))), dropped,
                              10000); // the last drops reach the log

    pty.Write(UplinkFrame(106)); // a fraction the burst never used
    QTRY_VERIFY(log().endsWith(HexLine(UplinkFrame(106))));
    QVERIFY(log().contains(StampLine(106)));
    QCOMPARE(Dropped().serialBytes, dropped);
}

// Datagrams of the largest size make hex lines of almost 200 000 characters: the scrollback
// keeps to its bound in bytes, the day's file queue is written ahead instead of growing, and
// the file still gets every line once, in order.
void FaultsTest::veryLargeDatagramsStayBoundedAndReachTheFileWhole() {
    constexpr qint64 kScrollbackBytes = 2 * 1024 * 1024;
    QSettings().setValue(QLatin1String(varno::settings::kScrollbackBytes.key), kScrollbackBytes);
    auto forgetBound =
        qScopeGuard([] { QSettings().remove(QLatin1String(varno::settings::kScrollbackBytes.key)); });
    StartWindow();
    ConnectUdp();
    const varno::Guarded<varno::LineStore>& store = m_window->displayLog().store();
    varno::Transcript& transcript = EngineOf(*m_window).transcript();
    qint64 mostShown = 0;
    qint64 mostWaiting = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        mostShown =
            std::max(mostShown, store.Read([](const varno::LineStore& lines) { return lines.bytes(); }));
        mostWaiting =
            std::max(mostWaiting, EngineOf(*m_window).Get([&] { return transcript.backlog().bytes; }));
    });
    watch.start(5);

    constexpr int kDatagrams = 120;
    QList<QByteArray> sent;
    qint64 sentBytes = 0;
    for (int i = 0; i < kDatagrams; ++i) {
        sent << UplinkFrame(quint8(i)).repeated(2048).left(65507);
        m_gateway->Send(sent.last(), m_localPort);
        sentBytes += sent.last().size();
        if (i % 8 == 7) // within the kernel's buffer, so none is dropped
            QTRY_COMPARE_WITH_TIMEOUT(label(1016).toLongLong(), sentBytes, 20000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(label(1016).toLongLong(), sentBytes, 20000);
    QCOMPARE(Dropped().datagrams, 0);
    QVERIFY2(mostShown <= kScrollbackBytes + varno::LineStore::BytesOf(3 * 65507),
             qPrintable(QString::number(mostShown)));
    QVERIFY2(mostWaiting < varno::Transcript::kWriteAheadBytes + 16 * 3 * 65507,
             qPrintable(QString::number(mostWaiting)));
    QVERIFY(store.Copy().size() < kDatagrams);

    const QString saved = SavedAndShown(*m_window);
    qsizetype at = 0;
    for (int i = 0; i < kDatagrams; ++i) {
        const QString line = HexLine(sent[i]);
        const qsizetype found = saved.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("datagram %1 missing or out of order").arg(i)));
        QCOMPARE(saved.indexOf(line, found + line.size()), -1);
        at = found + line.size();
    }
    QCOMPARE(m_boxes->texts(), QStringList{});
}

void FaultsTest::failedSaveKeepsTheDisplayForTheNextSave_data() {
    QTest::addColumn<bool>("folderBlocked"); // a file where log/ should be, else a full disk
    QTest::addColumn<QString>("error");
    QTest::newRow("disk full") << false << QStringLiteral("No space left on device");
    QTest::newRow("log is a file") << true << QStringLiteral("Not a directory");
}

void FaultsTest::failedSaveKeepsTheDisplayForTheNextSave() {
    QFETCH(bool, folderBlocked);
    QFETCH(QString, error);
    StartWindow();
    m_window->AppendToDisplayLog(QStringLiteral("\r\n网关探测 before the fault"));
    if (folderBlocked) {
        QFile blocker(QStringLiteral("log"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkdir(QStringLiteral("log")));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), DayFile()));
    }
    button(1132)->click();
    QTRY_COMPARE(m_boxes->texts().size(), 2); // reported from the engine's thread
    QVERIFY2(m_boxes->texts().first().contains(error), qPrintable(m_boxes->texts().first()));
    QCOMPARE(m_boxes->texts().last(), QStringLiteral("错误！"));
    QVERIFY(log().contains(QStringLiteral("before the fault")));

    QVERIFY(QFile::remove(folderBlocked ? QStringLiteral("log") : DayFile()));
    m_boxes->Clear();
    m_window->AppendToDisplayLog(QStringLiteral("\r\nafter the fault"));
    button(1132)->click();
    QTRY_VERIFY(StatusLine().startsWith(QStringLiteral("已保存"))); // reported as a failure would be
    QCOMPARE(m_boxes->texts(), QStringList{});
    QFile file(DayFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString saved = varno::FromLegacyCodePage(file.readAll());
    QVERIFY(saved.startsWith(QStringLiteral("\r\n网关探测 before the fault\r\nafter the fault\r\n/****")));
}

// The once-a-second flush on a full disk reports once and keeps every line; once the disk
// takes data again every line reaches the file, once.
void FaultsTest::fullDiskAtHousekeepingLosesNoLine() {
    StartWindow();
    QVERIFY(QDir().mkdir(QStringLiteral("log")));
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), DayFile()));
    for (int i = 0; i < 1000; ++i)
        m_window->AppendToDisplayLog(QStringLiteral("\r\nline %1").arg(i));
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts().count(QStringLiteral("错误！")), 1, 10000);
    QTest::qWait(Housekeeping::kIntervalMs + 600); // a further tick reports nothing new
    QCOMPARE(m_boxes->texts().count(QStringLiteral("错误！")), 1);
    QCOMPARE(Backlog().lines, 1000);

    QVERIFY(QFile::remove(DayFile()));
    QTRY_COMPARE_WITH_TIMEOUT(Backlog().lines, 0, 10000);
    QCOMPARE(m_window->displayLog().LineCount(), 1001); // the display keeps its lines
    QFile file(DayFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString saved = varno::FromLegacyCodePage(file.readAll());
    for (int i : {0, 1, 500, 998, 999})
        QVERIFY(saved.contains(QStringLiteral("\r\nline %1\r\n").arg(i)));
    QCOMPARE(saved.count(QStringLiteral("\r\nline ")), 1000);
}

// A real small disk (tmpfs, root only): the first save fills it midway through a line;
// once room is made, the next save continues exactly where the first stopped.
void FaultsTest::fullDiskMidwayContinuesFromTheFirstByteNotWritten() {
    QVERIFY(QDir().mkdir(QStringLiteral("log")));
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=64k"), QStringLiteral("tmpfs"), QStringLiteral("log")});
    if (!mount.waitForFinished(5000) || mount.exitCode() != 0)
        QSKIP("needs root to mount a small tmpfs");
    const auto unmount =
        qScopeGuard([] { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("log")}); });
    {
        QFile filler(QStringLiteral("log/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(40 * 1024, 'x')); // leaves about 24 KB
    }
    StartWindow();
    QString expected;
    for (int i = 0; i < 900; ++i) {
        const QString line =
            QStringLiteral("\r\n网关探测 line %1 ").arg(i, 4, 10, QChar(u'0')) + QString(20, u'.');
        m_window->AppendToDisplayLog(line);
        expected += line;
    }
    button(1132)->click();
    QTRY_VERIFY(m_boxes->texts().size() >= 2);
    QVERIFY2(m_boxes->texts().first().contains(QStringLiteral("No space left on device")),
             qPrintable(m_boxes->texts().first()));
    QVERIFY(QFileInfo(DayFile()).size() > 0); // part of it went out

    QVERIFY(QFile::remove(QStringLiteral("log/filler")));
    m_boxes->Clear();
    m_window->AppendToDisplayLog(QStringLiteral("\r\nafter the fault"));
    button(1132)->click();
    QTRY_VERIFY(StatusLine().startsWith(QStringLiteral("已保存"))); // reported as a failure would be
    QCOMPARE(m_boxes->texts(), QStringList{});
    QFile file(DayFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString saved = varno::FromLegacyCodePage(file.readAll());
    // The first save's trailer went out with its text; the second adds the new line.
    const QRegularExpression shape(
        QStringLiteral("^(.*)\r\n/\\*{13}保存的时间节点 [^\r]*\r\n\r\nafter the fault"
                       "\r\n/\\*{13}保存的时间节点 [^\r]*\r\n$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = shape.match(saved);
    QVERIFY(match.hasMatch());
    QVERIFY(match.captured(1) == expected); // every line once, in order, no byte twice
}

void FaultsTest::closingWithAnUnwritableLogRetriesOrKeepsTheTextInTheStateFolder_data() {
    QTest::addColumn<bool>("quitAnyway");
    QTest::newRow("retry once the folder is back") << false;
    QTest::newRow("quit anyway") << true;
}

void FaultsTest::closingWithAnUnwritableLogRetriesOrKeepsTheTextInTheStateFolder() {
    QFETCH(bool, quitAnyway);
    const QString state = m_fixture->folder().path() + QStringLiteral("/state");
    qputenv("XDG_STATE_HOME", state.toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });
    StartWindow();
    m_window->AppendToDisplayLog(QStringLiteral("\r\nsaved before"));
    button(1132)->click();
    QVERIFY(QDir().rename(QStringLiteral("log"), QStringLiteral("log.moved")));
    QFile blocker(QStringLiteral("log"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    m_window->AppendToDisplayLog(QStringLiteral("\r\n网关探测 unsaved 1\r\nunsaved 2"));

    m_boxes->SetAnswer(quitAnyway ? QMessageBox::Discard : QMessageBox::Retry);
    if (!quitAnyway) { // the folder comes back while the question is asked
        QTimer::singleShot(300, this, [] {
            QFile::remove(QStringLiteral("log"));
            QDir().rename(QStringLiteral("log.moved"), QStringLiteral("log"));
        });
    }
    m_window->close();
    QVERIFY(m_boxes->texts().contains(QStringLiteral("错误！")));
    const auto question = std::find_if(m_boxes->seen().begin(), m_boxes->seen().end(), [](const auto& box) {
        return box.title == QStringLiteral("提示信息");
    });
    QVERIFY(question != m_boxes->seen().end());
    QVERIFY2(question->text.startsWith(QStringLiteral("数据解析区还有 2 行没有写入文件")),
             qPrintable(question->text));
    QCOMPARE(question->icon, QMessageBox::Question);

    if (!quitAnyway) {
        QFile file(DayFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString saved = varno::FromLegacyCodePage(file.readAll());
        QCOMPARE(saved.count(QStringLiteral("saved before")), 1);
        QVERIFY(saved.contains(QStringLiteral("****/\r\n\r\n网关探测 unsaved 1\r\nunsaved 2\r\n/****")));
        return;
    }
    const QDir fallback(state + QStringLiteral("/varno"));
    const QStringList files = fallback.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().startsWith(QStringLiteral("data")));
    QFile file(fallback.filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), varno::ToLegacyCodePage(QStringLiteral("\r\n网关探测 unsaved 1\r\nunsaved 2")));
    QCOMPARE(m_boxes->texts().last(),
             QStringLiteral("未写入的数据已保存到：\n") + fallback.filePath(files.first()));
}

void FaultsTest::damagedParamFileAtStartUp_data() {
    const QString tooLarge = QStringLiteral("参数文件超过1MB，只读取了开头部分！");
    const QString noMoreRows = QStringLiteral("不能再添加！");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rows");           // -1: any number up to the limit of 50
    QTest::addColumn<QString>("firstValue"); // of the first row, as its start
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("10 MB of random bytes")
        << RandomBytes(10 << 20, 7) << 0 << QString() << QStringList{tooLarge};
    QTest::newRow("random bytes behind a count")
        << QByteArray("180\r\n\r") + RandomBytes(900 << 10, 8) << 50 << QString() << QStringList{noMoreRows};
    // The value is cut at 1 MB, so it is not closed and not loaded; the row still comes.
    QTest::newRow("one 10 MB value") << QByteArray("3\r\n\r") + QByteArray(10 << 20, 'A') +
                                            QByteArray("\r\n\r1000\r\n\rx\r\n\r")
                                     << 1 << QString() << QStringList{tooLarge};
    QTest::newRow("two rows in front of 64 MB")
        << QByteArray("6\r\n\rA1\r\n\r1000\r\n\rone\r\n\rB2\r\n\r2000\r\n\rtwo\r\n\r") +
               QByteArray(64 << 20, 'Z')
        << 2 << QStringLiteral("A1") << QStringList{tooLarge};
    // 温度 in UTF-8 reads as other characters in the legacy code page, but reads.
    const QByteArray utf8 = QStringLiteral("温度传感器").toUtf8();
    QTest::newRow("UTF-8 instead of the legacy code page")
        << QByteArray("3\r\n\r") + utf8 + QByteArray("\r\n\r1000\r\n\r") + utf8 + QByteArray("\r\n\r") << 1
        << varno::FromLegacyCodePage(utf8) << QStringList{};
}

// A damaged or huge file never stops the console: it starts, reads at most the first MB, the
// rows stay within their limit, the file is left as it was and saving still works.
void FaultsTest::damagedParamFileAtStartUp() {
    QFETCH(QByteArray, content);
    QFETCH(int, rows);
    QFETCH(QString, firstValue);
    QFETCH(QStringList, boxes);
    QVERIFY(QDir().mkdir(QStringLiteral("log")));
    const QString path = QStringLiteral("log/param.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    StartWindow();
    QWidget* page = m_window->findChild<QWidget*>(QStringLiteral("CDialog5"));
    QVERIFY(page);
    QCOMPARE(static_cast<int>(page->findChildren<QGroupBox*>().size()), rows);
    QCOMPARE(m_boxes->texts(), boxes);
    if (rows > 0) {
        const QString first = varno::Control<QLineEdit>(*page, 11600)->text();
        QVERIFY2(first.startsWith(firstValue), qPrintable(first.left(40)));
    }
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == content); // loading never writes
    }

    m_boxes->Clear();
    varno::Control<QPushButton>(*page, 1110)->click();
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("保存成功！")});
}

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"

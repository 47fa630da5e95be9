// varno-run --replay against records the runner itself made of the simulator, over UDP and a
// pseudo-terminal: a capture and a day's file each.
#include "support/FreeUdpPort.h"
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"
#include "support/Tshark.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// VARNO_EXAMPLES must be a string literal, because it is joined to the slash at compile time.
QString Example(const char* name) {
    return QStringLiteral(VARNO_EXAMPLES "/") + QLatin1String(name);
}

// The capture and the day's file of one run of the version check.
struct Record {
    QString capture;
    QString dayFile;
};

} // namespace

// Qt Test calls initTestCase before the data functions, which copy the record paths into their
// rows. Making the records any later would leave those rows with empty paths.
class RunReplayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recordsPassTheScriptTheyWereMadeWith_data();
    void recordsPassTheScriptTheyWereMadeWith();
    void tsharkLoopbackCapturePassesToo();
    void failuresNameWhatTheRecordHeld_data();
    void failuresNameWhatTheRecordHeld();
    void wrongUseExitsWithTwo_data();
    void wrongUseExitsWithTwo();

private:
    Record MakeRecord(const QStringList& target, const QString& name);

    // A member rather than a local of initTestCase, because m_udp and m_serial hold paths it
    // handed out and every replay of them reads those files.
    Runner m_recorder;
    Record m_udp;
    Record m_serial;
};

// Runs the version check once against the given target, writing the capture and the day's file in
// the same run, so both describe the same exchange. The name keeps the UDP and serial records
// apart.
Record RunReplayTest::MakeRecord(const QStringList& target, const QString& name) {
    const QString capture = m_recorder.Path(name + QStringLiteral(".pcapng"));
    const QString logDir = m_recorder.Path(name);
    const RunResult made =
        m_recorder.Run(target + QStringList{QStringLiteral("--pcap"), capture, QStringLiteral("--log-dir"),
                                            logDir, Example("version-check.txt")});
    // Only warns, since the QVERIFY macros return without a value and cannot be used in a function
    // that returns a Record. The size check in initTestCase then decides.
    if (made.exitCode != 0)
        qWarning("%s", qPrintable(made.err));
    const QStringList days = QDir(logDir).entryList({QStringLiteral("data*.txt")}, QDir::Files);
    // Without a day's file the path stays empty, which initTestCase sees as a file of size 0.
    return {capture, days.isEmpty() ? QString() : QDir(logDir).filePath(days.first())};
}

// Needs live simulators only while the records are made; both are gone when it returns. If a check
// fails here, Qt Test skips the tests that depend on the records.
void RunReplayTest::initTestCase() {
    SimulatorProcess udp(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = udp.StartUdp({});
    QVERIFY(port != 0);
    m_udp = MakeRecord(Udp(port), QStringLiteral("udp"));
    SimulatorProcess serial(QStringLiteral(VARNO_GATEWAY_SIM));
    const QString device = serial.StartSerial(kQuietSimulator);
    QVERIFY(!device.isEmpty());
    m_serial = MakeRecord({QStringLiteral("--serial"), device}, QStringLiteral("serial"));
    // A missing file also has size 0, so this covers both an output never written and one left
    // empty.
    for (const QString& file : {m_udp.capture, m_udp.dayFile, m_serial.capture, m_serial.dayFile})
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
}

void RunReplayTest::recordsPassTheScriptTheyWereMadeWith_data() {
    QTest::addColumn<QString>("record");
    // The UDP and serial records go through the same script and must give the same result, whether
    // read from a capture or from a day's file.
    QTest::newRow("UDP capture") << m_udp.capture;
    QTest::newRow("UDP day's file") << m_udp.dayFile;
    QTest::newRow("serial capture") << m_serial.capture;
    QTest::newRow("serial day's file") << m_serial.dayFile;
}

// The expect-not's 500 ms are the record's: the run takes no such time of its own.
void RunReplayTest::recordsPassTheScriptTheyWereMadeWith() {
    QFETCH(QString, record);
    Runner runner;
    const RunResult result = runner.Run({QStringLiteral("--replay"), record, QStringLiteral("--log-dir"),
                                         runner.Path(QStringLiteral("log")), Example("version-check.txt")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // A replay that passes must also be silent on standard error, so warnings about the record
    // count as failures here.
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    // No simulator runs in this test, so the version text can only come from the record.
    QVERIFY(result.out.contains(QStringLiteral("版本号:VGW-SIM")));
    QVERIFY(result.out.contains(QStringLiteral("PASS 9 steps, 7 checks")));
}

// A capture taken beside the run, of both directions on the loopback interface.
void RunReplayTest::tsharkLoopbackCapturePassesToo() {
    if (geteuid() != 0)
        QSKIP("capturing on the loopback interface needs root");
    // The port is chosen before anything starts because the capture filter has to name it, and the
    // capture must be running before the first packet.
    const quint16 port = FreeUdpPort();
    QVERIFY(port != 0);
    QTemporaryDir folder;
    const QString capture = folder.filePath(QStringLiteral("loopback.pcapng"));
    tshark::LoopbackCapture tap;
    // Skips rather than fails, since being root does not guarantee that tshark is installed or
    // allowed to capture.
    if (!tap.Start(QStringLiteral("udp port %1").arg(port), capture))
        QSKIP(qPrintable(QStringLiteral("tshark cannot capture here: ") + tap.failure()));
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    // The simulator has to take exactly this port; on another one the filter would let nothing
    // through and the capture would be empty.
    QCOMPARE(simulator.StartUdp({}, port), port);
    Runner live;
    QCOMPARE(live.Run(Udp(port) << Example("version-check.txt")).exitCode, 0);
    // The capture has to be stopped before the replay opens it, so that the file is complete.
    QVERIFY(tap.Stop());

    Runner runner;
    const RunResult result = runner.Run({QStringLiteral("--replay"), capture, QStringLiteral("--log-dir"),
                                         runner.Path(QStringLiteral("log")), Example("version-check.txt")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY(result.out.contains(QStringLiteral("PASS 9 steps, 7 checks")));
}

void RunReplayTest::failuresNameWhatTheRecordHeld_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    // The press differs from the recorded one, so the message quotes the bytes the record holds in
    // its place.
    QTest::newRow("another press") << QStringLiteral("press gateway 获取序列号\n")
                                   << QStringLiteral(
                                          "line 1: press gateway 获取序列号: the record sent 59 02 00 "
                                          "04 09 10 47 instead");
    // Three rounds ask for more presses than the record holds, and the run fails at the first one
    // that has no counterpart.
    QTest::newRow("more presses than the record")
        << QStringLiteral("repeat 3\n    press gateway 查询版本\n    expect 版本号\nend\n")
        << QStringLiteral("the record sent nothing more");
    // In the script the pattern reads V9\.9, a literal dot. The expected text breaks off at "T=",
    // leaving the rest of the line that arrived open.
    QTest::newRow("expect") << QStringLiteral("press gateway 查询版本\nexpect V9\\.9 within 500\n")
                            << QStringLiteral(
                                   "line 2: expect V9\\.9 within 500: no matching line within 500 ms; "
                                   "arrived meanwhile:\n  T=");
    // Captures the digits after V and compares them as a number, so this row depends on the
    // recorded version starting below 2.
    QTest::newRow("check") << QStringLiteral("press gateway 查询版本\nexpect V(\\d+) as V\ncheck ${V} >= 2\n")
                           << QStringLiteral("line 3: check ${V} >= 2:");
}

void RunReplayTest::failuresNameWhatTheRecordHeld() {
    QFETCH(QString, script);
    QFETCH(QString, message);
    // Both forms of the UDP record must fail with the same wording, so a message cannot depend on
    // which one was replayed.
    for (const QString& record : {m_udp.capture, m_udp.dayFile}) {
        Runner runner;
        const RunResult result = runner.Run({QStringLiteral("--replay"), record, QStringLiteral("--log-dir"),
                                             runner.Path(QStringLiteral("log")), runner.WriteScript(script)});
        // Exit code 1 means the script did not hold against the record; wrong use, tested below,
        // gives 2.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    }
}

void RunReplayTest::wrongUseExitsWithTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The message is checked up to the colon, which leaves the system's own reason open.
    QTest::newRow("no file") << QStringList{QStringLiteral("--replay"),
                                            QStringLiteral("/nonexistent/run.pcapng")}
                             << QStringLiteral("cannot replay /nonexistent/run.pcapng:");
    // The record itself is a good one here and in the next row, so the extra option is the only
    // thing to object to.
    QTest::newRow("with a gateway") << QStringList{QStringLiteral("--replay"), m_udp.capture,
                                                   QStringLiteral("--udp"), QStringLiteral("127.0.0.1:9")}
                                    << QStringLiteral("--replay takes no other target");
    QTest::newRow("with a capture") << QStringList{QStringLiteral("--replay"), m_udp.capture,
                                                   QStringLiteral("--pcap"), QStringLiteral("again.pcapng")}
                                    << QStringLiteral("--replay opens none");
}

void RunReplayTest::wrongUseExitsWithTwo() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    Runner runner;
    // The script goes last, after the row's options, and is a valid one so that the complaint must
    // be about the arguments.
    const RunResult result =
        runner.Run(arguments << runner.WriteScript(QStringLiteral("press gateway 查询版本\n")));
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(RunReplayTest)
#include "tst_runreplay.moc"

// varno-run under traffic: expects under a flood, expressions that backtrack without end,
// failure messages of bounded size, and gateway bytes that would drive a terminal.
#include "support/FakeGateway.h"
#include "support/FreeUdpPort.h"
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Each test starts a gateway side, either the simulator or a FakeGateway, writes a script, runs
// the program and reads its exit code and both output streams. Flood builds the simulator
// arguments for the three tests that need heavy traffic. HostileVersionAnswer supplies the frame
// for the last test, which has to start the run, wait for the press to arrive and only then reply.
QStringList Flood(int terminals, int rate, int procedureMs) {
    return {QStringLiteral("--terminals"), QString::number(terminals),       QStringLiteral("--rate"),
            QString::number(rate),         QStringLiteral("--procedure-ms"), QString::number(procedureMs)};
}

// A version answer whose text clears the screen, retitles the terminal and starts a line "OK".
QByteArray HostileVersionAnswer() {
    QByteArray frame = HexBytes("ED 37 4E 94 21 6B 60 4F 57");
    frame.append("\x1B[2J\x1B]0;t\x07\nOK");
    // Pads the frame to 32 bytes: 9 from the hex plus 13 of text leaves 10 zeros. Longer text must
    // stay within 23 bytes, or the count goes negative.
    frame.append(QByteArray(32 - frame.size(), '\0'));
    return frame;
}

} // namespace

class RunTrafficTest : public QObject {
    Q_OBJECT
private slots:
    void expectUnderAFloodPassesInTime();
    void backtrackingExpressionGivesUp();
    void failureListsTheLastFiftyLines();
    void gatewayControlBytesAreEscaped();
};

// 2000 terminals at 1000 frames a second while 复位 runs: its end must be seen.
void RunTrafficTest::expectUnderAFloodPassesInTime() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(Flood(2000, 1000, 3000));
    Runner runner;
    const QString script =
        runner.WriteScript(QStringLiteral("press gateway 复位\nexpect 过程结束指示 within 30000\n"));
    const RunResult result = runner.Run(Udp(port) << script, 60000);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err.left(3000)));
}

void RunTrafficTest::backtrackingExpressionGivesUp() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(Flood(50, 20, 1500));
    Runner runner;
    // [^\s\S] matches no character, so the expression can never succeed, while (.+)+ can split n
    // characters in 2^(n-1) ways: 8 for four characters, over 500 for ten. Each arriving line
    // therefore invites a search that grows exponentially.
    const QString script =
        runner.WriteScript(QStringLiteral("press gateway 1035\nexpect ^(.+)+[^\\s\\S] within 20000\n"));
    const RunResult result = runner.Run(Udp(port) << script);
    QCOMPARE(result.exitCode, 1);
    // Giving up has to be reported as such, not as an expect that merely found no line.
    QVERIFY2(result.err.contains(
                 QStringLiteral("line 2: expect ^(.+)+[^\\s\\S] within 20000: the expression gave up")),
             qPrintable(result.err.left(2000)));
}

void RunTrafficTest::failureListsTheLastFiftyLines() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(Flood(50, 200, 1500));
    Runner runner;
    // The wait lets the flood get going first. At 200 frames a second the 1000 ms expect then sees
    // far more than 50 lines, so the list has to be cut.
    const QString script =
        runner.WriteScript(QStringLiteral("press gateway 1035\nwait 2000\nexpect <never> within 1000\n"));
    const RunResult result = runner.Run(Udp(port) << script);
    QCOMPARE(result.exitCode, 1);
    // Takes everything after the first marker, so the anchored pattern below requires the count of
    // omitted lines to come directly under it.
    const QString meanwhile = result.err.section(QStringLiteral("arrived meanwhile:"), 1);
    QVERIFY2(
        meanwhile.contains(QRegularExpression(QStringLiteral(R"(^\n  \(\d+ earlier lines not shown\)\n)"))),
        qPrintable(meanwhile.left(500)));
    QCOMPARE(meanwhile.count(QStringLiteral("\n  T=")), 50);
}

// The terminal and the expects see one escaped line; the day's file keeps the bytes.
void RunTrafficTest::gatewayControlBytesAreEscaped() {
    FakeGateway gateway;
    // The runner's port is picked in advance because the fake gateway must know where to send its
    // answer.
    const quint16 localPort = FreeUdpPort();
    Runner runner;
    // After C++ unescaping the script holds \\x1B\[2J, which as an expression matches the visible
    // characters \x1B[2J, not an escape byte. The second expect must fail: if the newline in the
    // answer were printed raw, OK would start a line and ^OK would match.
    const QString script = runner.WriteScript(
        QStringLiteral("press gateway 1035\nexpect 版本号:\\\\x1B\\[2J\\\\x1B\\]0;t\\\\x07\\\\nOK\n"
                       "expect ^OK within 500\n"));
    const QString logs = runner.Path(QStringLiteral("logs"));
    runner.Start(Udp(gateway.port()) << QStringLiteral("--local-port") << QString::number(localPort)
                                     << QStringLiteral("--log-dir") << logs << script);
    // Start returns while the script is still running, and the first datagram shows that the press
    // went out, so the answer falls inside the first expect.
    QVERIFY(gateway.WaitForDatagrams(1, 10000));
    gateway.Send(HostileVersionAnswer(), localPort);
    const RunResult result = runner.Finish();
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("line 3: expect ^OK within 500: no matching line")),
             qPrintable(result.err));
    QVERIFY(result.out.contains(QStringLiteral("版本号:\\x1B[2J\\x1B]0;t\\x07\\nOK\n")));
    QVERIFY(!result.out.contains(QChar(0x1B)) && !result.err.contains(QChar(0x1B)));
    const QStringList files = QDir(logs).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile day(QDir(logs).filePath(files[0]));
    QVERIFY(day.open(QIODevice::ReadOnly));
    QVERIFY(day.readAll().contains("\x1B[2J\x1B]0;t\x07"));
}

QTEST_GUILESS_MAIN(RunTrafficTest)
#include "tst_runtraffic.moc"

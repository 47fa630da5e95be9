// varno-run's outputs: reports, captures and day's files that cannot be written, signals,
// and failures outside an expect, against the simulator program.
#include "support/FileSizeLimit.h"
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUdpSocket>
#include <QXmlStreamReader>

#include <csignal>

namespace {

// GB18030 for 查询版本号, as the day's file holds it.
const QByteArray kVersionQueryInLog = QByteArray::fromHex("B2E9D1AFB0E6B1BEBAC5");

// Anything other than exactly one matching file gives an empty array. That lets
// killedRunKeepsItsLog poll it before the file exists, and makes the contains checks fail when
// there is none.
QByteArray DayFile(const QString& folder) {
    const QStringList files = QDir(folder).entryList({QStringLiteral("data*.txt")}, QDir::Files);
    if (files.size() != 1)
        return {};
    QFile file(QDir(folder).filePath(files[0]));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct JUnitCase {
    QString name;
    QString verdict; // "", "failure", "error" or "skipped"
    QString message;
};

// Walks the report as a flat stream of start tags: a testcase opens a new entry, and a later tag
// such as failure or skipped marks the entry opened last. A case with no such tag keeps an empty
// verdict, which means it passed.
QList<JUnitCase> ReadJUnit(const QString& path) {
    QFile file(path);
    QList<JUnitCase> cases;
    if (!file.open(QIODevice::ReadOnly))
        return cases;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("testcase"))
            cases.append({xml.attributes().value(QLatin1String("name")).toString(), {}, {}});
        else if (!cases.isEmpty() && xml.name() != QLatin1String("system-err") &&
                 xml.name() != QLatin1String("testsuite")) {
            // Tags before the first testcase are ignored because the list is still empty. A
            // system-err is left out so that it cannot overwrite a verdict already read; any
            // further tag the report gains after a testcase would need the same exclusion.
            cases.last().verdict = xml.name().toString();
            cases.last().message = xml.attributes().value(QLatin1String("message")).toString();
        }
    }
    // A truncated or malformed report counts as no cases at all, so the size checks in the tests
    // fail rather than accept the part that could be parsed.
    return xml.hasError() ? QList<JUnitCase>() : cases;
}

} // namespace

// Each test makes its own Runner, and its own simulator where one is needed, so the tests share no
// state and can run singly or in any order.
class RunOutputsTest : public QObject {
    Q_OBJECT
private slots:
    void unwritableOutputsStopBeforeAnythingIsSent_data();
    void unwritableOutputsStopBeforeAnythingIsSent();
    void fullDeviceReportExitsWithTwo();
    void dayFileFailingMidRunExitsWithTwo();
    void stopSignalsWriteLogAndReport_data();
    void stopSignalsWriteLogAndReport();
    void killedRunKeepsItsLog();
    void captureKeptWhenTheLinkCannotOpen();
    void closedGateAndLostDeviceAreTestCases();
    void nulByteKeepsTheWholeMessage();
};

void RunOutputsTest::unwritableOutputsStopBeforeAnythingIsSent_data() {
    QTest::addColumn<QStringList>("options"); // "@" stands for the scratch folder
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("notMade"); // a folder the run must not make
    // The folder is missing, not just the file: the run must report that and must not create the
    // folder to get round it.
    QTest::newRow("junit in a missing folder") << QStringList{"--junit", "@/reports/run.xml"}
                                               << "cannot write @/reports/run.xml: No such file or directory"
                                               << "@/reports";
    // "@" alone expands to the scratch folder itself, an existing directory, so there is no folder
    // to check for afterwards.
    QTest::newRow("junit is a folder") << QStringList{"--junit", "@"} << "cannot write @: Is a directory"
                                       << "";
    QTest::newRow("pcap in a missing folder")
        << QStringList{"--pcap", "@/captures/run.pcapng"}
        << "cannot write @/captures/run.pcapng: No such file or directory"
        << "@/captures";
    QTest::newRow("record in a missing folder")
        << QStringList{"--record", "@/records/run.json"}
        << "cannot write @/records/run.json: No such file or directory"
        << "@/records";
    QTest::newRow("page is a folder") << QStringList{"--html", "@"} << "cannot write @: Is a directory"
                                      << "";
    // Needs a plain file called script.txt in the scratch folder. The script is the one file the
    // test leaves there for this row, since the blocker is removed again.
    QTest::newRow("log folder is a file") << QStringList{"--log-dir", "@/script.txt"}
                                          << "cannot write the day's log into @/script.txt: Not a directory"
                                          << "";
    QTest::newRow("log folder's parent missing")
        << QStringList{"--log-dir", "@/a/logs"}
        << "cannot write the day's log into @/a/logs: No such file or directory"
        << "@/a";
    // With no options the run falls back to its default log folder. The expected path @/log means
    // that folder is looked for in the scratch folder, where the test leaves a plain file of that
    // name.
    QTest::newRow("default log folder is a file")
        << QStringList{} << "cannot write the day's log into @/log: Not a directory"
        << "";
}

void RunOutputsTest::unwritableOutputsStopBeforeAnythingIsSent() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QFETCH(QString, notMade);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    // Taking the parent of a made-up file name gives an absolute path without a trailing slash, so
    // "@/reports" expands to a path with single slashes, as the messages quote it.
    const QString folder = QFileInfo(runner.Path(QStringLiteral("x"))).absolutePath();
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nexpect 版本号\n"));
    QFile blocker(runner.Path(QStringLiteral("log"))); // where the default log folder would go
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The blocking file is made for every row but kept only for the one without options; elsewhere
    // it is removed so that it cannot cause a second failure.
    if (options.isEmpty())
        QVERIFY(blocker.exists());
    else
        QVERIFY(blocker.remove());
    options.replaceInStrings(QStringLiteral("@"), folder);
    // Rows about other outputs get a log folder of their own, leaving their output as the only
    // fault. A row with its own --log-dir keeps it, and the row without options must stay empty to
    // test the default.
    if (!options.contains(QStringLiteral("--log-dir")) && !options.isEmpty())
        options << QStringLiteral("--log-dir") << runner.Path(QStringLiteral("logs"));
    const RunResult result = runner.Run(Udp(port) << options << script);
    const QString wrong =
        StoppedBeforeSending(result, simulator, message.replace(QStringLiteral("@"), folder));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // For "@/a/logs" the folder checked is "@/a", the first one a run creating missing parents
    // would have made.
    if (!notMade.isEmpty())
        QVERIFY(!QFileInfo::exists(notMade.replace(QStringLiteral("@"), folder)));
}

// The report's write fails only when it is flushed: the run must not pass for it.
void RunOutputsTest::fullDeviceReportExitsWithTwo() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nexpect 版本号\n"));
    const RunResult result =
        runner.Run(Udp(port) << QStringLiteral("--junit") << QStringLiteral("/dev/full")
                             << QStringLiteral("--log-dir") << runner.Path("logs") << script);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QStringLiteral("cannot write /dev/full: No space left on device")),
             qPrintable(result.err));
    // The query in the day's file proves that the steps ran and were logged, although the report
    // could not be written.
    QVERIFY(DayFile(runner.Path(QStringLiteral("logs"))).contains(kVersionQueryInLog));
}

// A file size limit plays a disk that fills while the run writes its day's file.
void RunOutputsTest::dayFileFailingMidRunExitsWithTwo() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    // Twenty rounds let the day's file outgrow the limit of 1000 set below while the run is under
    // way; a single round might end before reaching it.
    const QString script =
        runner.WriteScript(QStringLiteral("repeat 20\npress gateway 1035\nexpect 版本号\nend\n"));
    RunResult result;
    {
        // Lives only as long as the run, so the test's own files are not limited afterwards.
        const FileSizeLimit limit(1000);
        result = runner.Run(Udp(port)
                            << QStringLiteral("--log-dir") << runner.Path(QStringLiteral("logs")) << script);
    }
    QCOMPARE(result.exitCode, 2);
    // Checked in two pieces because the file's name, which changes with the day, stands between
    // them.
    QVERIFY2(result.err.contains(QStringLiteral("cannot write the day's log ")) &&
                 result.err.contains(QStringLiteral(": File too large")),
             qPrintable(result.err));
}

void RunOutputsTest::stopSignalsWriteLogAndReport_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("name");
    // The exit codes follow the shell's convention of 128 plus the signal number: SIGINT is 2 and
    // gives 130, SIGTERM is 15 and gives 143, SIGHUP is 1 and gives 129.
    QTest::newRow("Ctrl-C") << int(SIGINT) << 130 << "Ctrl-C";
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143 << "SIGTERM";
    QTest::newRow("SIGHUP") << int(SIGHUP) << 129 << "SIGHUP";
}

void RunOutputsTest::stopSignalsWriteLogAndReport() {
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    QFETCH(QString, name);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script =
        runner.WriteScript(QStringLiteral("press gateway 1035\nexpect 版本号\nwait 20000\nexpect 序列号\n"));
    const QString report = runner.Path(QStringLiteral("report.xml"));
    runner.Start(Udp(port) << QStringLiteral("--junit") << report << QStringLiteral("--log-dir")
                           << runner.Path(QStringLiteral("logs")) << script);
    QTRY_VERIFY_WITH_TIMEOUT(runner.process().peek(1 << 16).contains("版本号:"), 10000);
    runner.Signal(signal);
    // The limit is half the script's wait of 20000 ms, so a run that ignored the signal and slept
    // on would not finish in time.
    const RunResult result = runner.Finish(10000);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(QStringLiteral("line 3: wait 20000: interrupted (%1)").arg(name)),
             qPrintable(result.err));
    const QList<JUnitCase> cases = ReadJUnit(report);
    QCOMPARE(cases.size(), 3);
    QCOMPARE(cases[0].verdict, QString());
    QCOMPARE(cases[1].name, QStringLiteral("line 3: wait 20000"));
    QCOMPARE(cases[1].verdict, QStringLiteral("error"));
    QCOMPARE(cases[2].verdict, QStringLiteral("skipped"));
    QVERIFY(DayFile(runner.Path(QStringLiteral("logs"))).contains(kVersionQueryInLog));
}

// The day's file follows the run, so even a run killed outright leaves its lines.
void RunOutputsTest::killedRunKeepsItsLog() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    // Without an expect the run goes straight into its wait, so the kill finds it idle with the
    // script unfinished.
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nwait 30000\n"));
    const QString logs = runner.Path(QStringLiteral("logs"));
    runner.Start(Udp(port) << QStringLiteral("--log-dir") << logs << script);
    // Waits until the query is on disk before killing; otherwise the kill could come before
    // anything was logged. The data must be visible while the process still runs, as SIGKILL
    // leaves it no chance to flush at exit.
    QTRY_VERIFY_WITH_TIMEOUT(DayFile(logs).contains(kVersionQueryInLog), 10000);
    runner.Signal(SIGKILL);
    // Lets the process end before the file is read for the last time.
    runner.process().waitForFinished(5000);
    QVERIFY(DayFile(logs).contains("VGW-SIM"));
}

// The old capture stays as it was when the run never starts, and the bind failure says why.
void RunOutputsTest::captureKeptWhenTheLinkCannotOpen() {
    QUdpSocket taken;
    // Port 0 lets the system pick a free port. The socket stays bound until the test returns, so
    // the run's own bind to that port must fail.
    QVERIFY(taken.bind(QHostAddress::Any, 0));
    const QString port = QString::number(taken.localPort());
    Runner runner;
    const QString capture = runner.Path(QStringLiteral("run.pcapng"));
    QFile old(capture);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an earlier run's capture");
    // Closing flushes the old content to disk before the run starts; the same QFile is opened
    // again below to read it back.
    old.close();
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\n"));
    // No simulator listens on 3101. None is needed, since the run has to fail on its local port
    // before it sends.
    const RunResult result = runner.Run(Udp(3101) << QStringLiteral("--local-port") << port
                                                  << QStringLiteral("--pcap") << capture << script);
    QCOMPARE(result.exitCode, 2);
    // The reason after the port is given in Chinese; 占用 says that the port is in use.
    QVERIFY2(result.err.contains(QStringLiteral("cannot listen on local port %1: ").arg(port)) &&
                 result.err.contains(QStringLiteral("占用")),
             qPrintable(result.err));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an earlier run's capture"));
    // A capture begun under a temporary name must be cleaned up as well, even though the run never
    // got going.
    QCOMPARE(QDir(runner.Path(QString())).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void RunOutputsTest::closedGateAndLostDeviceAreTestCases() {
    {
        // The gateway stays busy longer than a press waits for it.
        SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
        // The first press starts a procedure that keeps the gateway busy for 30000 ms, so the
        // second press gives up waiting for it.
        const quint16 port = simulator.StartUdp(
            {QStringLiteral("--quiet"), QStringLiteral("--procedure-ms"), QStringLiteral("30000")});
        Runner runner;
        const QString script = runner.WriteScript(QStringLiteral("press gateway 复位\npress gateway 1035\n"));
        const QString report = runner.Path(QStringLiteral("report.xml"));
        const RunResult result = runner.Run(Udp(port) << QStringLiteral("--junit") << report << script);
        QCOMPARE(result.exitCode, 1);
        const QList<JUnitCase> cases = ReadJUnit(report);
        // The first press succeeded and so is not listed; the press that could not be sent is the
        // only case. It counts as a failure with exit code 1, unlike the lost device below, which
        // is an error with exit code 2.
        QCOMPARE(cases.size(), 1);
        QCOMPARE(cases[0].verdict, QStringLiteral("failure"));
        QVERIFY2(cases[0].message.contains(QStringLiteral("the gateway stayed busy")),
                 qPrintable(cases[0].message));
    }
    {
        SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
        const QString device = simulator.StartSerial(kQuietSimulator);
        Runner runner;
        const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nwait 30000\n"));
        const QString report = runner.Path(QStringLiteral("report.xml"));
        runner.Start({QStringLiteral("--serial"), device, QStringLiteral("--junit"), report, script});
        QTRY_VERIFY_WITH_TIMEOUT(runner.process().peek(1 << 16).contains("版本号:"), 10000);
        QCOMPARE(simulator.Interrupt(), 0);
        // Shorter than the script's wait of 30000 ms, so the run has to notice the loss itself
        // rather than sleep to the end.
        const RunResult result = runner.Finish(15000);
        QCOMPARE(result.exitCode, 2);
        const QList<JUnitCase> cases = ReadJUnit(report);
        QCOMPARE(cases.size(), 1);
        QCOMPARE(cases[0].verdict, QStringLiteral("error"));
        QVERIFY2(cases[0].message.contains(QStringLiteral("went away")), qPrintable(cases[0].message));
    }
}

void RunOutputsTest::nulByteKeepsTheWholeMessage() {
    Runner runner;
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nprss") + QChar(0) +
                                              QStringLiteral("x gateway 1035\nwait 1\n"));
    const RunResult result = runner.Run(Udp(3101) << script);
    QCOMPARE(result.exitCode, 2);
    // The NUL must come out as the four visible characters \x00, followed by the x that stood
    // after it.
    QVERIFY2(result.err.contains(QStringLiteral("line 2: unknown step \"prss\\x00x\" (")),
             qPrintable(result.err));
    // The closing newline shows that the message was written to its end and not cut at the NUL;
    // the next check shows that no raw NUL got through.
    QVERIFY(result.err.endsWith(QLatin1Char('\n')));
    QVERIFY(!result.err.contains(QChar(0)));
}

QTEST_GUILESS_MAIN(RunOutputsTest)
#include "tst_runoutputs.moc"

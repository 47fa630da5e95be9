// varno-run against several simulators at once: prefixes, folders, captures, JUnit suites
// and the worst exit status.
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUdpSocket>
#include <QXmlStreamReader>

#include <memory>

// Each test starts one or more gateway simulators on local UDP ports, writes small scripts and
// targets files through a Runner, and runs the runner as a command with them. The result's exit
// code, output and error text, along with the files it leaves behind, are then compared with what
// the targets should produce. Targets arrive by --udp, --serial or a --targets file, and several
// tests mix two of these. Refused command lines go through StoppedBeforeSending, whose empty
// result means that the run stopped as expected and whose text otherwise becomes the failure
// message. The two _data methods supply rows to the test of the same name.
class RunTargetsTest : public QObject {
    Q_OBJECT
private slots:
    void threeGatewaysAtOnceOneFailing();
    void targetsFileErrorsStopBeforeAnythingIsSent();
    void sameGatewayTwiceIsRefused_data();
    void sameGatewayTwiceIsRefused();
    void targetsFileLines_data();
    void targetsFileLines();
    void unreachablePortIsALinkError();
};

// The script waits 4000 ms for the end of the procedure: two simulators need 500 ms and pass, the
// third needs 8000 ms and fails. One run therefore shows passing and failing targets side by side.
void RunTargetsTest::threeGatewaysAtOnceOneFailing() {
    // The third gateway stays busy longer than the expect waits.
    std::vector<std::unique_ptr<SimulatorProcess>> simulators;
    QStringList names;
    for (const char* procedureMs : {"500", "500", "8000"}) {
        simulators.push_back(std::make_unique<SimulatorProcess>(QStringLiteral(VARNO_GATEWAY_SIM)));
        const quint16 port = simulators.back()->StartUdp(
            {QStringLiteral("--quiet"), QStringLiteral("--procedure-ms"), QString::fromLatin1(procedureMs)});
        // Port 0 means the simulator did not start. QVERIFY returns from the test at once, and the
        // vector then destroys the simulators already started.
        QVERIFY(port != 0);
        names << QStringLiteral("127.0.0.1:%1").arg(port);
    }
    Runner runner;
    // The target stands on the second line of the file, so the comment line above it has to be
    // skipped. The other two targets come from --udp, which makes the run join both sources.
    const QString targets = runner.WriteScript(QStringLiteral("# the slow one\n%1\n").arg(names[2]),
                                               QStringLiteral("targets.txt"));
    const QString script =
        runner.WriteScript(QStringLiteral("press gateway 复位\nexpect 过程结束指示 within 4000\n"));
    const QString report = runner.Path(QStringLiteral("report.xml"));
    const RunResult result =
        runner.Run({QStringLiteral("--udp"), names[0], QStringLiteral("--udp"), names[1],
                    QStringLiteral("--targets"), targets, QStringLiteral("--junit"), report,
                    QStringLiteral("--pcap"), runner.Path(QStringLiteral("run.pcapng")),
                    QStringLiteral("--log-dir"), runner.Path(QStringLiteral("logs")), script});
    // The worst target decides the exit code: two passes and one failed expect give 1. A link
    // error gives 2, as unreachablePortIsALinkError checks.
    QCOMPARE(result.exitCode, 1);
    for (int i = 0; i < 3; ++i) {
        const QString prefix = QStringLiteral("[%1] ").arg(names[i]);
        const QString fileName = QString(names[i]).replace(u':', u'-');
        QVERIFY2(result.out.contains(prefix + QStringLiteral("--- line 1: press gateway 复位")),
                 qPrintable(result.out));
        // Both the press and the expect count as steps, but only the expect is a check, hence 2
        // steps and 1 check.
        QVERIFY(
            result.out.contains(prefix + (i < 2 ? QStringLiteral("PASS 2 steps, 1 checks")
                                                : QStringLiteral("FAIL at line 2: expect 过程结束指示"))));
        // Each target logs into its own folder, with exactly one file for the run.
        QCOMPARE(QDir(runner.Path(QStringLiteral("logs/") + fileName)).entryList(QDir::Files).size(), 1);
        QVERIFY(QFile::exists(runner.Path(QStringLiteral("run-%1.pcapng").arg(fileName))));
    }
    // endsWith also fixes the place of the summary: nothing may be printed after it.
    QVERIFY(result.out.endsWith(QStringLiteral("FAIL 1 of 3 targets\n")));
    // With several targets the given name serves only as a pattern; a file under the plain name
    // would mean captures were written without their target.
    QVERIFY(!QFile::exists(runner.Path(QStringLiteral("run.pcapng"))));

    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QMap<QString, QString> failuresBySuite;
    QString suite;
    // atEnd() also turns true on malformed XML, so the loop ends either way and hasError() has to
    // be asked afterwards.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("testsuite")) {
            suite = xml.attributes().value(QLatin1String("name")).toString();
            failuresBySuite[suite] = xml.attributes().value(QLatin1String("failures")).toString();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Comparing whole maps also catches a suite that is absent or has an unexpected name. The
    // extra parentheses keep the commas of the initializer from splitting the macro's arguments.
    QCOMPARE(failuresBySuite, (QMap<QString, QString>{{names[0], "0"}, {names[1], "0"}, {names[2], "1"}}));
}

void RunTargetsTest::targetsFileErrorsStopBeforeAnythingIsSent() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\n"));
    const QString targets = runner.WriteScript(QStringLiteral("127.0.0.1:%1\ngateway-2\n").arg(port),
                                               QStringLiteral("targets.txt"));
    const RunResult result = runner.Run({QStringLiteral("--targets"), targets, script});
    const QString wrong =
        StoppedBeforeSending(result, simulator, targets + QStringLiteral(" line 2: --udp needs HOST:PORT"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Here both mentions of the gateway are spelled alike and come from --udp;
    // sameGatewayTwiceIsRefused covers different spellings.
    const RunResult twice = runner.Run(Udp(port) << Udp(port) << script);
    const QString wrongTwice = StoppedBeforeSending(twice, simulator, QStringLiteral("is given twice"));
    QVERIFY2(wrongTwice.isEmpty(), qPrintable(wrongTwice));
    // Neither a targets file nor a script is read without end.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--targets"), QStringLiteral("/dev/zero"), script},
          Udp(port) << QStringLiteral("/dev/zero")}) {
        // The first round passes the device as the targets file, the second as the script.
        // /dev/zero has no end, so a reader waiting for one would hang instead of reporting.
        const RunResult device = runner.Run(arguments);
        const QString wrongDevice = StoppedBeforeSending(
            device, simulator, QStringLiteral("cannot read /dev/zero: not a regular file"));
        QVERIFY2(wrongDevice.isEmpty(), qPrintable(wrongDevice));
    }
}

// %1 is the simulator's port; the second target names the first's gateway.
void RunTargetsTest::sameGatewayTwiceIsRefused_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("serial");
    // In the short form the last number fills the remaining bytes, so 127.1 is 127.0.0.1.
    QTest::newRow("short form") << "127.0.0.1:%1"
                                << "127.1:%1" << false;
    QTest::newRow("leading zeros") << "127.0.0.1:%1"
                                   << "127.0.0.001:%1" << false;
    // The address as one 32-bit number: 127 × 16777216 + 1 = 2130706433.
    QTest::newRow("one number") << "127.0.0.1:%1"
                                << "2130706433:%1" << false;
    QTest::newRow("port with a zero") << "127.0.0.1:%1"
                                      << "127.0.0.1:0%1" << false;
    QTest::newRow("host name") << "localhost:%1"
                               << "127.0.0.1:%1" << false;
    // In the serial row the columns hold file names inside the runner's folder, not addresses.
    QTest::newRow("device and a link to it") << "device"
                                             << "link" << true;
}

void RunTargetsTest::sameGatewayTwiceIsRefused() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, serial);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\n"));
    QStringList arguments;
    if (serial) {
        // An empty ordinary file stands in for the device. It is written before the link is made,
        // so the link leads to something that exists.
        first = runner.WriteScript(QString(), first);
        second = runner.Path(second);
        QVERIFY(QFile::link(first, second));
        arguments << QStringLiteral("--serial") << first << QStringLiteral("--serial") << second;
    } else {
        first = first.arg(port);
        second = second.arg(port);
        // One mention comes from the command line and the other from the file, so duplicates must
        // be found across both sources. The trailing comment must not show up in the target named
        // by the error.
        arguments << QStringLiteral("--udp") << first << QStringLiteral("--targets")
                  << runner.WriteScript(second + QStringLiteral("  # the same gateway\n"),
                                        QStringLiteral("t.txt"));
    }
    const RunResult result = runner.Run(arguments << script);
    const QString wrong = StoppedBeforeSending(
        result, simulator, QStringLiteral("target %1 is given twice (as %2)").arg(second, first));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void RunTargetsTest::targetsFileLines_data() {
    QTest::addColumn<QString>("line");  // %1 is the simulator's port
    QTest::addColumn<QString>("error"); // empty: the run passes
    QTest::newRow("comment after the target") << "127.0.0.1:%1 # bench 2"
                                              << "";
    // Leading spaces, a tab as separator and a # with no space after it are all accepted.
    QTest::newRow("tab before the comment") << "  127.0.0.1:%1\t#bench 2"
                                            << "";
    QTest::newRow("host name") << "localhost:%1"
                               << "";
    QTest::newRow("a word after the target") << "127.0.0.1:%1 spare"
                                             << "t.txt line 1: unexpected \"spare\" after the target";
    QTest::newRow("IPv6 address")
        << "::1:%1"
        << "t.txt line 1: --udp needs HOST:PORT with an IPv4 address or a host name";
    // Names under .invalid are reserved and do not resolve. The spelling is fine, so the error
    // speaks of the lookup and not of the form.
    QTest::newRow("unknown host")
        << "no-such-host.invalid:%1"
        << "--udp needs HOST:PORT with a host name it can look up: no-such-host.invalid";
    // An underscore is not allowed in a host name, so this is refused for its form, unlike the row
    // above.
    QTest::newRow("no host name") << "bench_2:%1"
                                  << "--udp needs HOST:PORT with an IPv4 address or a host name";
}

void RunTargetsTest::targetsFileLines() {
    QFETCH(QString, line);
    QFETCH(QString, error);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString targets = runner.WriteScript(line.arg(port) + u'\n', QStringLiteral("t.txt"));
    const RunResult result =
        runner.Run({QStringLiteral("--targets"), targets,
                    runner.WriteScript(QStringLiteral("press gateway 1035\nexpect 版本号\n"))});
    // Rows with an error end here; the others must run the script against the simulator and pass.
    if (!error.isEmpty()) {
        const QString wrong = StoppedBeforeSending(result, simulator, error);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        return;
    }
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY(result.out.contains(QStringLiteral("PASS 2 steps, 1 checks")));
}

// Nothing listens on the port: the system's "port unreachable" ends the run at once.
void RunTargetsTest::unreachablePortIsALinkError() {
    quint16 port = 0;
    {
        // Binding to port 0 lets the system choose a free port. The number is read while the
        // socket is open, and the end of the block closes it, leaving a port with no listener.
        QUdpSocket taken;
        QVERIFY(taken.bind(QHostAddress::LocalHost, 0));
        port = taken.localPort();
    }
    Runner runner;
    const QString report = runner.Path(QStringLiteral("report.xml"));
    const RunResult result = runner.Run(
        Udp(port) << QStringLiteral("--junit") << report
                  << runner.WriteScript(QStringLiteral("press gateway 1035\nexpect 版本号 within 60000\n")));
    // A timed-out expect would give 1; 2 sets a broken link apart from a failed check.
    QCOMPARE(result.exitCode, 2);
    const QString message = QStringLiteral("port unreachable: nothing listens on 127.0.0.1:%1").arg(port);
    QVERIFY2(result.err.contains(QStringLiteral("line 2: expect 版本号 within 60000: ") + message),
             qPrintable(result.err));
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The report must use an error element, not a failure, and carry the same step and message as
    // the error output.
    QVERIFY(file.readAll().contains(
        QStringLiteral("<error message=\"line 2: expect 版本号 within 60000: %1\"").arg(message).toUtf8()));
}

QTEST_GUILESS_MAIN(RunTargetsTest)
#include "tst_runtargets.moc"

// varno-run against several simulators at once: prefixes, folders, captures, JUnit suites
// and the worst exit status.
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

class RunTargetsTest : public QObject {
    Q_OBJECT
private slots:
    void threeGatewaysAtOnceOneFailing();
    void targetsFileErrorsStopBeforeAnythingIsSent();
};

void RunTargetsTest::threeGatewaysAtOnceOneFailing() {
    // The third gateway stays busy longer than the expect waits.
    std::vector<std::unique_ptr<SimulatorProcess>> simulators;
    QStringList names;
    // The order counts: indexes 0 and 1 finish in 500 ms, well within the 4000 ms expect, and
    // index 2 needs 8000 ms, so the checks below treat index 2 as the failure.
    for (const char* procedureMs : {"500", "500", "8000"}) {
        simulators.push_back(std::make_unique<SimulatorProcess>(QStringLiteral(VARNO_GATEWAY_SIM)));
        const quint16 port = simulators.back()->StartUdp(
            {QStringLiteral("--quiet"), QStringLiteral("--procedure-ms"), QString::fromLatin1(procedureMs)});
        QVERIFY(port != 0);
        names << QStringLiteral("127.0.0.1:%1").arg(port);
    }
    Runner runner;
    // The slow target comes from the file and the other two from --udp, so both sources must add
    // up to three targets, with the # line not counted as one.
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
    QCOMPARE(result.exitCode, 1);
    for (int i = 0; i < 3; ++i) {
        const QString prefix = QStringLiteral("[%1] ").arg(names[i]);
        const QString fileName = QString(names[i]).replace(u':', u'-');
        QVERIFY2(result.out.contains(prefix + QStringLiteral("--- line 1: press gateway 复位")),
                 qPrintable(result.out));
        QVERIFY(
            result.out.contains(prefix + (i < 2 ? QStringLiteral("PASS 2 steps, 1 checks")
                                                : QStringLiteral("FAIL at line 2: expect 过程结束指示"))));
        QCOMPARE(QDir(runner.Path(QStringLiteral("logs/") + fileName)).entryList(QDir::Files).size(), 1);
        QVERIFY(QFile::exists(runner.Path(QStringLiteral("run-%1.pcapng").arg(fileName))));
    }
    QVERIFY(result.out.endsWith(QStringLiteral("FAIL 1 of 3 targets\n")));
    // The --pcap path only supplies the pattern: run.pcapng becomes one run-ADDRESS.pcapng per
    // target, and the plain name must not appear.
    QVERIFY(!QFile::exists(runner.Path(QStringLiteral("run.pcapng"))));

    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QMap<QString, QString> failuresBySuite;
    QString suite;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("testsuite")) {
            suite = xml.attributes().value(QLatin1String("name")).toString();
            failuresBySuite[suite] = xml.attributes().value(QLatin1String("failures")).toString();
        }
    }
    // atEnd() also turns true on malformed XML, so the loop alone would accept a truncated report.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Comparing whole maps also catches a missing, extra or misnamed suite.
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
    // The simulator from the first run is reused, so it must have stayed untouched by both.
    const RunResult twice = runner.Run(Udp(port) << Udp(port) << script);
    const QString wrongTwice = StoppedBeforeSending(twice, simulator, QStringLiteral("is given twice"));
    QVERIFY2(wrongTwice.isEmpty(), qPrintable(wrongTwice));
}

QTEST_GUILESS_MAIN(RunTargetsTest)
#include "tst_runtargets.moc"

// varno-run pairs every press with its answer: the closing figures, the JUnit properties and
// expect-answer against a simulator that answers, drops or delays.
#include "support/RunnerProcess.h"

#include <QFile>
#include <QMap>
#include <QTest>
#include <QXmlStreamReader>

namespace {

QMap<QString, QString> SuiteProperties(const QString& path) {
    QMap<QString, QString> properties;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return properties;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("property"))
            properties.insert(xml.attributes().value(QLatin1String("name")).toString(),
                              xml.attributes().value(QLatin1String("value")).toString());
    }
    return properties;
}

} // namespace

class RunAnswersTest : public QObject {
    Q_OBJECT
private slots:
    void summaryAndPropertiesCountTheAnswers();
    void expectAnswerNamesTheState_data();
    void expectAnswerNamesTheState();
    void expectAnswerTakesOnlyWithin();
};

void RunAnswersTest::summaryAndPropertiesCountTheAnswers() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script =
        runner.WriteScript(QStringLiteral("press gateway 查询版本\nexpect-answer\npress gateway 获取序列号\n"
                                          "expect-answer within 1500\n"));
    const QString report = runner.Path(QStringLiteral("report.xml"));
    const RunResult result = runner.Run(Udp(port) << QStringLiteral("--junit") << report << script);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains(QRegularExpression(
                 QStringLiteral("answers: 2 answered, 0 unanswered, 0 late; p50 \\d+ ms, p95 \\d+ ms\\n"))),
             qPrintable(result.out));
    const QMap<QString, QString> properties = SuiteProperties(report);
    QCOMPARE(properties.value(QStringLiteral("answers.answered")), QStringLiteral("2"));
    QCOMPARE(properties.value(QStringLiteral("answers.unanswered")), QStringLiteral("0"));
    QCOMPARE(properties.value(QStringLiteral("answers.late")), QStringLiteral("0"));
    QVERIFY(properties.contains(QStringLiteral("answers.p95_ms")));
}

void RunAnswersTest::expectAnswerNamesTheState_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("summary");
    QTest::newRow("dropped") << QStringList{"--drop", "1"} << QStringLiteral("expect-answer")
                             << QStringLiteral("line 2: expect-answer: 无应答 (2000 ms)")
                             << QStringLiteral("answers: 0 answered, 1 unanswered, 0 late; p50 -, p95 -");
    QTest::newRow("slower than the script allows")
        << QStringList{"--delay", "600"} << QStringLiteral("expect-answer within 200")
        << QStringLiteral("line 2: expect-answer within 200: 无应答 within 200 ms")
        << QStringLiteral("answers: 0 answered, 0 unanswered, 0 late");
    QTest::newRow("refused") << QStringList{"--refuse", "0409"} << QStringLiteral("expect-answer")
                             << QStringLiteral("line 2: expect-answer: 拒绝: ")
                             << QStringLiteral("answers: 1 answered, 0 unanswered, 0 late");
}

void RunAnswersTest::expectAnswerNamesTheState() {
    QFETCH(QStringList, faults);
    QFETCH(QString, step);
    QFETCH(QString, message);
    QFETCH(QString, summary);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator + faults);
    Runner runner;
    const RunResult result = runner.Run(
        Udp(port) << runner.WriteScript(QStringLiteral("press gateway 查询版本\n") + step + u'\n'));
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY2(result.out.contains(summary), qPrintable(result.out));
}

void RunAnswersTest::expectAnswerTakesOnlyWithin() {
    Runner runner;
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    const RunResult result = runner.Run(
        Udp(port) << runner.WriteScript(QStringLiteral("press gateway 查询版本\nexpect-answer soon\n")));
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QStringLiteral("line 2: expect-answer takes nothing or \"within MS\"")),
             qPrintable(result.err));
}

QTEST_MAIN(RunAnswersTest)
#include "tst_runanswers.moc"

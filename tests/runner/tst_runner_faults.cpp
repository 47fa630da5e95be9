// varno-run against a simulator that misbehaves on purpose: an expect catches what does not
// come, and the fault examples run as their comments say.
#include "support/SimulatorProcess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The defaults describe a run that gave no usable result: -1 matches none of the exit codes the
// tests expect, so a timeout or crash fails the comparison.
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the runner ends, for 60 seconds at most. A runner that fails to start, times out or
// crashes yields the default result, with its output left out. A runner still alive on return is
// killed by QProcess's destructor.
RunResult RunScript(quint16 port, const QString& script) {
    QProcess runner;
    runner.start(QStringLiteral(VARNO_RUN),
                 {QStringLiteral("--udp"), QStringLiteral("127.0.0.1:%1").arg(port), script});
    RunResult result;
    if (!runner.waitForFinished(60000) || runner.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = runner.exitCode();
    result.out = QString::fromUtf8(runner.readAllStandardOutput());
    result.err = QString::fromUtf8(runner.readAllStandardError());
    return result;
}

QString Example(const char* name) {
    return QStringLiteral(VARNO_EXAMPLES "/faults/") + QLatin1String(name);
}

// The simulator's options as an example's comment gives them ("#   varno-gateway-sim …").
QStringList SimulatorOptions(const QString& example) {
    QFile file(example);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // MultilineOption lets ^ and $ match at each line, and the first matching line wins. A comment
    // "#   varno-gateway-sim --drop 1.0" gives {"--drop", "1.0"}.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^#\\s+varno-gateway-sim (.*)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(text);
    // The split is on spaces alone, so quoting has no effect. Without a match the capture is empty
    // and so is the list, which the caller must check.
    return match.captured(1).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs the private slots, and a slot with a _data partner runs once per row of it. As the
// class lives in a .cpp file, Q_OBJECT needs the .moc include at the end.
class RunnerFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void aDroppedAnswerFailsTheExpectNamingItsLine();
    void faultExamplesEndAsTheySay_data();
    void faultExamplesEndAsTheySay();
};

void RunnerFaultsTest::aDroppedAnswerFailsTheExpectNamingItsLine() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port =
        simulator.StartUdp({QStringLiteral("--quiet"), QStringLiteral("--drop"), QStringLiteral("1.0")});
    QVERIFY(port != 0);
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("script.txt"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# the gateway answers nothing\npress gateway 查询版本号\nexpect 版本号 within 1000\n");
    // Closing flushes the script to disk before another process reads it.
    file.close();

    const RunResult result = RunScript(port, script);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(
                 QStringLiteral("line 3: expect 版本号 within 1000: no matching line within 1000 ms")),
             qPrintable(result.err));
    // The colon matters: it marks a decoded answer, while the step's own text has 版本号 without one.
    QVERIFY(!result.out.contains(QStringLiteral("版本号:")));
    // It was answered, and the answer never left.
    QVERIFY(
        !simulator
             .WaitFor(QRegularExpression(QStringLiteral("x> .*\\| data answer OW: version \\(dropped\\)")))
             .isEmpty());
}

void RunnerFaultsTest::faultExamplesEndAsTheySay_data() {
    QTest::addColumn<QString>("example");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("counted");
    // The text is searched for as a plain substring, so \\d+ stands for the pattern as written in
    // the example. The 12 ties this row to the example's layout: a line added above that expect
    // changes it.
    QTest::newRow("missing answer")
        << Example("missing-answer.txt") << 1
        << QStringLiteral("line 12: expect 运行信息 群组ID:\\d+ within 2000: no matching line")
        << QStringLiteral("unanswered 1");
    QTest::newRow("refusals") << Example("refusals.txt") << 0 << QStringLiteral("--EQ--")
                              << QStringLiteral("refused 1, refused queries 1");
    QTest::newRow("late and busy") << Example("late-and-busy.txt") << 0 << QStringLiteral("过程结束指示")
                                   << QStringLiteral("kept busy 1");
    // No number follows "corrupted ", so this row accepts whatever count the simulator reports.
    QTest::newRow("damaged frames") << Example("damaged-frames.txt") << 0 << QStringLiteral("版本号")
                                    << QStringLiteral("corrupted ");
}

void RunnerFaultsTest::faultExamplesEndAsTheySay() {
    QFETCH(QString, example);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);
    QFETCH(QString, counted);
    const QStringList options = SimulatorOptions(example);
    // Without this check, an example whose comment no longer matches would run against a simulator
    // with no faults set.
    QVERIFY(!options.isEmpty());
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(options);
    QVERIFY(port != 0);
    const RunResult result = RunScript(port, example);
    QCOMPARE(result.exitCode, exitCode);
    // Both streams are joined because a row's text may be a decoded line or an error message.
    QVERIFY2((result.out + result.err).contains(shown), qPrintable(result.out + result.err));
    // Keep this before the next check, which looks for the counts in the output of the interrupted
    // simulator.
    QCOMPARE(simulator.Interrupt(), 0);
    QVERIFY2(simulator.output().contains(counted), qPrintable(simulator.output()));
}

QTEST_MAIN(RunnerFaultsTest)
#include "tst_runner_faults.moc"

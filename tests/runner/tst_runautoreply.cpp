// auto-reply in a script: a rule for the rest of the run, answering what the simulator sends.
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"

#include <QTest>

class RunAutoReplyTest : public QObject {
    Q_OBJECT
private slots:
    void ruleAnswersForTheRestOfTheRun();
    void unreadableRulesStopBeforeAnythingIsSent_data();
    void unreadableRulesStopBeforeAnythingIsSent();
};

// The version answer sets off the rule; its reply, built with the captured text as a decimal
// number and a checksum, is a query the simulator answers in turn.
void RunAutoReplyTest::ruleAnswersForTheRestOfTheRun() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    QVERIFY(port != 0);
    Runner runner;
    const QString script =
        runner.WriteScript(QStringLiteral("auto-reply /版本号:(VGW)/ send-hex 59 {len} 04 03 {cs} 47\n"
                                          "send-hex 59 02 00 04 09 10 47\n"
                                          "expect 版本号:VGW\n"
                                          "expect 功率等级:\n"));
    const RunResult result = runner.Run(Udp(port) << script);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err + result.out));
    QVERIFY2(result.out.contains(QStringLiteral("发送指令：（自动应答：规则 1）")), qPrintable(result.out));
    QVERIFY(!simulator.WaitFor(QRegularExpression(QStringLiteral("<-.*59 02 00 04 03 06 47"))).isEmpty());
}

void RunAutoReplyTest::unreadableRulesStopBeforeAnythingIsSent_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");
    QTest::newRow("no slashes") << "auto-reply 版本号 send-hex 01"
                                << "line 1: auto-reply needs /REGEX/ send-hex HEX";
    QTest::newRow("bad expression") << "auto-reply /(/ send-hex 01"
                                    << "line 1: auto-reply: the regular expression is wrong";
    QTest::newRow("capture it lacks") << "auto-reply /版本号/ send-hex 01 {2}"
                                      << "line 1: auto-reply: 应答中的 {2} 没有对应的捕获";
    QTest::newRow("not hex") << "auto-reply /版本号/ send-hex 0G"
                             << "line 1: auto-reply: 占位符之间不是十六进制数字：0G";
}

void RunAutoReplyTest::unreadableRulesStopBeforeAnythingIsSent() {
    QFETCH(QString, step);
    QFETCH(QString, message);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const RunResult result =
        runner.Run(Udp(port) << runner.WriteScript(step + QStringLiteral("\nsend-hex 01\n")));
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(FramesReceived(simulator), 0);
}

QTEST_MAIN(RunAutoReplyTest)
#include "tst_runautoreply.moc"

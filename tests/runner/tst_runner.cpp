// varno-run as a program against the simulator program, over UDP and a pseudo-terminal.
#include "support/FileSizeLimit.h"
#include "support/RequireTool.h"
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"
#include "support/Tshark.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <csignal>

namespace {

// Joins the folder macro and the slash at compile time, so VARNO_EXAMPLES must be a string
// literal. The name is read as Latin-1, which suits plain ASCII file names.
QString Example(const char* name) {
    return QStringLiteral(VARNO_EXAMPLES "/") + QLatin1String(name);
}

} // namespace

// Drives the runner program end to end: scripts go in as files, and the tests compare its exit
// code, output, error text, day log, JUnit report and packet capture with what the simulator
// received. The simulator, where a test needs one, is started first, since its port or device goes
// into the runner's arguments. Across the tests exit code 0 stands for a passed run, 1 for a
// script that failed or was refused by a check, 2 for a link or file that could not be used, and
// 130 for an interrupt.
class RunnerTest : public QObject {
    Q_OBJECT
private slots:
    void examplesPassOverUdp_data();
    void examplesPassOverUdp();
    void examplesPassOverPseudoTerminal();
    void failingExpectNamesItsLineAndWhatArrived();
    void scriptErrorsStopBeforeAnythingIsSent_data();
    void scriptErrorsStopBeforeAnythingIsSent();
    void linkErrorsExitWithTwo();
    void pressWaitsForTheBusyGateway();
    void fieldsKeepTheirTextsLikeThePage();
    void terminalPagesPressLikeThePages();
    void buttonListNamesEveryPage();
    void rawQueryIsDecodedLikeItsButton();
    void expectCountsFromThePreviousStep();
    void junitReportParsesBack();
    void dayLogHoldsTheLinesWithTheirTimes();
    void pcapHoldsWhatWentBothWays_data();
    void pcapHoldsWhatWentBothWays();
    void unwritablePcapStopsBeforeAnythingIsSent();
    void pcapFailingMidRunEndsTheRunWithTwo();
    void killedRunKeepsItsLogUpToTheLastSecond();
};

void RunnerTest::examplesPassOverUdp_data() {
    QTest::addColumn<QString>("script");
    QTest::newRow("smoke") << Example("smoke.txt");
    QTest::newRow("power level") << Example("power-level.txt");
    QTest::newRow("terminal U packet") << Example("terminal-u-packet.txt");
    QTest::newRow("version check") << Example("version-check.txt");
    QTest::newRow("station check") << Example("station-check.txt");
}

void RunnerTest::examplesPassOverUdp() {
    QFETCH(QString, script);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    // Started without the quiet options that most other tests pass, so the examples have to pass
    // beside whatever the simulator sends by default.
    const quint16 port = simulator.StartUdp({});
    QVERIFY(port != 0);
    Runner runner;
    const RunResult result = runner.Run(Udp(port) << script);
    QCOMPARE(result.exitCode, 0);
    // The error stream must stay empty, so even a warning in a run that passes fails the test.
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    // The multiline option lets ^ match at the start of a line; without it only the very first
    // line of the output could carry the time and the send mark.
    QVERIFY(result.out.contains(QRegularExpression(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d{3} .*发送)"),
                                                   QRegularExpression::MultilineOption)));
}

void RunnerTest::examplesPassOverPseudoTerminal() {
    // Simulator and runner are created anew in each round, so gateway state left by one script
    // cannot help or disturb the next.
    for (const char* name : {"smoke.txt", "power-level.txt", "terminal-u-packet.txt"}) {
        SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
        const QString device = simulator.StartSerial(kQuietSimulator);
        QVERIFY(!device.isEmpty());
        Runner runner;
        const RunResult result = runner.Run({QStringLiteral("--serial"), device, Example(name)});
        // The inner parentheses make a QString first. Without them the two character pointers
        // would be added, which does not compile.
        QVERIFY2(result.exitCode == 0, qPrintable(name + (": " + result.err)));
        QVERIFY(result.out.contains(QStringLiteral("获取当前时间"))); // the port's opening query
    }
}

void RunnerTest::failingExpectNamesItsLineAndWhatArrived() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script = runner.WriteScript(QStringLiteral("# no such version\n"
                                                             "press gateway 1035\n"
                                                             "expect V9\\.9 within 500\n"
                                                             "press gateway 1034\n"));
    const RunResult result = runner.Run(Udp(port) << script);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(
                 QStringLiteral("line 3: expect V9\\.9 within 500: no matching line within 500 ms")),
             qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("arrived meanwhile:\n  ")) &&
                 result.err.contains(QStringLiteral("版本号:VGW-SIM")),
             qPrintable(result.err));
    QVERIFY(!result.out.contains(QStringLiteral("获取序列号"))); // the run stopped at the expect
}

void RunnerTest::scriptErrorsStopBeforeAnythingIsSent_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    const QString ok = QStringLiteral("press gateway 1035\n");
    QTest::newRow("unknown step") << ok + "prss gateway 1035\n"
                                  << "line 2: unknown step \"prss\"";
    QTest::newRow("unknown page") << ok + "press window 1035\n"
                                  << "line 2: unknown page \"window\"";
    QTest::newRow("unknown terminal button") << ok + "press terminal1 1001\n"
                                             << "line 2: the terminal1 page has no button \"1001\"";
    QTest::newRow("unknown terminal alias") << ok + "press router 发送唤醒令\n"
                                            << "line 2: the router page has no button \"发送唤醒令\"";
    QTest::newRow("unknown terminal field") << ok + "press terminal2 1020 1147=1\n"
                                            << "line 2: the terminal2 page has no field 1147";
    QTest::newRow("not a terminal list item") << ok + "press terminal1 1095 1073=9\n"
                                              << "line 2: field 1073 has no item \"9\"";
    // 1G has the permitted length of two; it is the G, which is no hex digit, that is refused.
    QTest::newRow("hex box") << ok + "press terminal2 1020 1083=1G\n"
                             << "line 2: field 1083 takes at most 2 hex digits";
    QTest::newRow("check box") << ok + "press router 1018 1049=yes\n"
                               << "line 2: field 1049 is a check box";
    // The field itself can be filled in; it is the item 3 that the page does not offer outside
    // service mode.
    QTest::newRow("hidden wake command") << ok + "press terminal1 1006 1053=3\n"
                                         << "line 2: field 1053 is shown in service mode only";
    QTest::newRow("hidden wake button") << ok + "press terminal1 全部唤醒令\n"
                                        << "line 2: button 1011 is shown in service mode only";
    // The two fields are set from left to right in one press: 1075=A switches 1076 off, so the
    // value that follows has nowhere to go.
    QTest::newRow("disabled by its category") << ok + "press terminal2 1020 1075=A 1076=3\n"
                                              << "line 2: field 1076 is disabled";
    QTest::newRow("open quote") << ok + "press terminal1 1020 1019=\"01 02\n"
                                << "line 2: a quoted text is not closed";
    // The page would refuse it: the command data box is still empty, its count 0.
    QTest::newRow("refused by the page") << ok + "press terminal1 1099\n"
                                         << "line 2: the page refuses button 1099 here: 客包数量有误！";
    QTest::newRow("refused after earlier presses")
        << ok + "press terminal1 写入快捷令数据框\npress router 1099 1151=1\npress terminal1 1099 1145=XY\n"
        << "line 4: the page refuses button 1099 here: 异常字符，请更正！";
    QTest::newRow("unknown button") << ok + "press gateway 9999\n"
                                    << "line 2: the gateway page has no command button \"9999\"";
    QTest::newRow("unknown alias") << ok + "press gateway 设定\n"
                                   << "line 2: the gateway page has no command button";
    QTest::newRow("letters in a digit box") << ok + "press gateway 1012 1143=3a\n"
                                            << "line 2: field 1143 takes digits only";
    QTest::newRow("unknown field") << ok + "press gateway 1012 42=1\n"
                                   << "line 2: the gateway page has no field 42";
    QTest::newRow("field without text") << ok + "press gateway 1012 1143\n"
                                        << "line 2: \"1143\" is not FIELD-ID=TEXT";
    // The number is known to the runner, so the message names the reason instead of claiming that
    // there is no such button.
    QTest::newRow("service mode button") << ok + "press gateway 1184\n"
                                         << "line 2: button 1184 is shown in service mode only";
    QTest::newRow("access code") << ok + "press gateway 1008 1104=5F 1105=E2 1106=5F 1107=E2\n"
                                 << "line 2: the time boxes hold the access code";
    QTest::newRow("bad hex") << ok + "send-hex 4E 5G\n"
                             << "line 2: send-hex needs hex bytes";
    QTest::newRow("bad regex") << ok + "expect (unclosed\n"
                               << "line 2: expect needs a regular expression";
    QTest::newRow("bad within") << ok + "expect OK within soon\n"
                                << "line 2: within needs milliseconds";
    QTest::newRow("negative wait") << ok + "wait -5\n"
                                   << "line 2: wait needs milliseconds";
    QTest::newRow("error on the last line") << ok + "wait 10\n\n# end\nexpect\n"
                                            << "line 5: expect needs a regular expression";
}

void RunnerTest::scriptErrorsStopBeforeAnythingIsSent() {
    QFETCH(QString, script);
    QFETCH(QString, message);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const RunResult result = runner.Run(Udp(port) << runner.WriteScript(script));
    // Empty means the run stopped with the expected message and the simulator got nothing;
    // otherwise the text says what differed, and it becomes the failure message.
    const QString wrong = StoppedBeforeSending(result, simulator, message);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// No simulator is started, as these runs have to end before one would matter. The code 2 lets a
// caller tell an unusable setup from a script that failed, which gives 1.
void RunnerTest::linkErrorsExitWithTwo() {
    Runner runner;
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\n"));
    const RunResult noDevice =
        runner.Run({QStringLiteral("--serial"), QStringLiteral("/dev/no-such-port"), script});
    QCOMPARE(noDevice.exitCode, 2);
    QVERIFY2(noDevice.err.contains(QStringLiteral("cannot open /dev/no-such-port")),
             qPrintable(noDevice.err));
    // The argument has a colon and a port, yet it is refused with the usage message: a plain word
    // is not accepted as the host.
    const RunResult badAddress =
        runner.Run({QStringLiteral("--udp"), QStringLiteral("gateway:3101"), script});
    QCOMPARE(badAddress.exitCode, 2);
    QVERIFY(badAddress.err.contains(QStringLiteral("--udp needs HOST:PORT")));
    // An unreadable script belongs with the setup errors, so it gives 2 like a missing device.
    // Nothing listens on the port, and nothing needs to.
    const RunResult noScript = runner.Run(Udp(3101) << runner.Path(QStringLiteral("missing.txt")));
    QCOMPARE(noScript.exitCode, 2);
    QVERIFY(noScript.err.contains(QStringLiteral("cannot read")));
}

// The window drops a press during a long procedure; the runner waits for its end.
void RunnerTest::pressWaitsForTheBusyGateway() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    // The first press starts a procedure and the script has no wait after it, so the delay before
    // the second press has to come from the runner itself.
    const QString script = runner.WriteScript(QStringLiteral("press gateway 单终端组网\n"
                                                             "press gateway 查询版本号\n"
                                                             "expect 版本号\n"));
    const RunResult result = runner.Run(Udp(port) << script);
    QCOMPARE(result.exitCode, 0);
    const qsizetype end = result.out.indexOf(QStringLiteral("过程结束指示"));
    const qsizetype query = result.out.indexOf(QStringLiteral("查询版本号"));
    // A text that is missing gives -1. Requiring end > 0 and query > end therefore rules out both
    // missing texts as well as the wrong order.
    QVERIFY2(end > 0 && query > end, qPrintable(result.out));
    // Sent once, never dropped and sent again.
    QVERIFY(!simulator.WaitFor(QRegularExpression(QStringLiteral(" <- .*query version"))).isEmpty());
    // The wait above lets the first frame reach the simulator's log; counting straight away could
    // find 0 although the query was sent.
    QCOMPARE(simulator.Count(QRegularExpression(QStringLiteral(" <- .*query version"))), 1);
}

// A clamp writes the value back into its box, so the next press sends it again; a list
// takes its item by text and the echo shows it, and the gateway page's lists take typed text
// too, read as the page reads it.
void RunnerTest::fieldsKeepTheirTextsLikeThePage() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    // The second press gives no field, so it can only repeat what the first one left in the box.
    // The later presses name the same list item field with different texts, once in upper and once
    // in lower case.
    const QString script = runner.WriteScript(QStringLiteral("press gateway 设定心跳周期 1143=999\n"
                                                             "press gateway 1012\n"
                                                             "press gateway 单独跳转 1053=F2\n"
                                                             "expect 基本应答--OK--\n"
                                                             "press gateway 单独跳转 1053=f1\n"));
    const RunResult result = runner.Run(Udp(port) << script);
    QCOMPARE(result.exitCode, 0);
    // 999 is clamped to 300, which is 0x012C and goes out low byte first as 2C 01. Two equal lines
    // show that the box kept the clamped value and not the typed one.
    QCOMPARE(result.out.count(QStringLiteral("设定心跳周期   4E 54 55 59 04 00 01 08 2C 01 ")), 2);
    QCOMPARE(result.out.count(QStringLiteral("单独跳转 F2  4E 54 55 59 04 00 02 06 02 00 ")), 1);
    // The echo keeps the lower case as typed, while the frame carries the value the page read from
    // it.
    QCOMPARE(result.out.count(QStringLiteral("单独跳转 f1  4E 54 55 59 04 00 02 06 03 00 ")), 1);
}

// Echoes and frames as the pages' own tests see them; fields, data boxes and the U sequence
// kept from press to press within each page.
void RunnerTest::terminalPagesPressLikeThePages() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    // The presses mix button numbers and names for the same button, such as 1095 and 单终端快捷令, and
    // both must reach the same fields. Later presses leave out fields set earlier to show that the
    // values stay, while the three pages are used one after another.
    const QString script =
        runner.WriteScript(QStringLiteral("press terminal1 单终端快捷令 1143=2500 1073=3\n"
                                          "expect 基本应答--OK--\n"
                                          "press terminal1 1095\n"
                                          "press terminal1 写入快捷令数据框 1063=1 1147=1\n"
                                          "press terminal1 1022 1147=2\n"
                                          "press terminal1 多终端快捷令\n"
                                          "expect 基本应答--OK--\n"
                                          "press terminal2 发送U包 1076=3\n"
                                          "expect 二级终端SS ID=03 上行应答\n"
                                          "press terminal2 1020\n"
                                          "expect 二级终端SS ID=03 上行应答\n"
                                          "press router 发送激活令 1069=40\n"
                                          "press router 1070\n"
                                          "press router 清零\n"
                                          "press router 发送M包 1044=\"01 02\\n03\"\n"));
    const RunResult result = runner.Run(Udp(port) << script);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // The ID clamped to 2000 stays so for the next press.
    QCOMPARE(result.out.count(QStringLiteral("单终端快捷令 命令：3  4E 54 55 59 06 00 03 01 D0 07 03 00 ")),
             2);
    // The two writes to the data box gave one entry each. The second changed only field 1147, so
    // its entry 01 02 00 still starts with the 01 of field 1063 from the first write.
    QVERIFY(result.out.contains(QStringLiteral(
        "多终端快捷令 命令： 01 01 00  01 02 00   4E 54 55 59 0A 00 03 04 02 00 01 01 00 01 02 00 ")));
    // The number after 流水数 grows from 2 to 3 between the two U packets, although the second press
    // names no field; ID2=3 is likewise kept from the first.
    QVERIFY(result.out.contains(QStringLiteral("ID1=1 ID2=3 流水数=2 下行U包")));
    QVERIFY(result.out.contains(QStringLiteral("ID1=1 ID2=3 流水数=3 下行U包")));
    // The first echo still shows the typed 40, but its frame already ends in 20, which is hex for
    // 32. The clamp then writes 32 into the box, so the next press shows 32 and sends the same
    // bytes.
    QVERIFY(result.out.contains(
        QStringLiteral("发送激活令 40  4E 54 55 59 16 00 06 0E 01 00 01 00 3F 0F 00 20 ")));
    QVERIFY(result.out.contains(
        QStringLiteral("发送激活令 32  4E 54 55 59 16 00 06 0E 01 00 01 00 3F 0F 00 20 ")));
    // The data box's two lines, each shown with its time.
    QVERIFY(result.out.contains(QRegularExpression(
        QStringLiteral(R"(路由SR ID=1 下行M包 数据：01 02\n\d\d:\d\d:\d\d\.\d{3} 03\n)"))));
    // Eleven presses, but the two writes to the data box and 清零 send nothing, which leaves 8
    // frames.
    QTRY_COMPARE_WITH_TIMEOUT(FramesReceived(simulator), 8, 10000); // the simulator's log catches up
    QTest::qWait(300);
    // Compared again after a pause, because the polling above stops at the first 8 it sees and
    // would miss a ninth frame arriving just afterwards.
    QCOMPARE(FramesReceived(simulator), 8);
}

// The list needs neither a link nor a script. A line holds the page, the button number and then
// the names the button answers to, so 1020 on terminal1 carries two.
void RunnerTest::buttonListNamesEveryPage() {
    Runner runner;
    const RunResult result = runner.Run({QStringLiteral("--buttons")});
    QCOMPARE(result.exitCode, 0);
    for (const char* line :
         {"gateway 1049 设定功率等级\n", "terminal1 1095 单终端快捷令\n",
          "terminal1 1020 发送下行U包 发送U包\n", "terminal1 1022 写入快捷令数据框\n",
          "terminal2 1020 发送U包\n", "router 1097 写入命令数据框\n", "router 1024 清零\n"})
        QVERIFY2(result.out.contains(QString::fromUtf8(line)), line);
    // Matches the refusal of the same button in a script: what the list leaves out cannot be
    // pressed. The space after the number keeps a longer number from matching.
    QVERIFY(!result.out.contains(QStringLiteral("terminal1 1011 "))); // shown in service mode only
}

// The frame 查询版本 sends, typed as hex: its answer decodes as the button's does, over both links.
void RunnerTest::rawQueryIsDecodedLikeItsButton() {
    // No button is pressed, so the decoding has to work from the bytes alone and not from a
    // remembered press.
    const QString query = QStringLiteral("send-hex 59 02 00 04 09 10 47\nexpect 版本号:VGW-SIM\n");
    for (const bool serial : {false, true}) {
        // Over serial the port's opening query is answered first: one answer awaited at a time.
        const QString script = serial ? QStringLiteral("expect 数据应答--OW--\n") + query : query;
        SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
        Runner runner;
        // Only the chosen branch runs, so the simulator is started on one kind of link. It has to
        // live until the run below is over.
        QStringList link =
            serial ? QStringList{QStringLiteral("--serial"), simulator.StartSerial(kQuietSimulator)}
                   : Udp(simulator.StartUdp(kQuietSimulator));
        const RunResult result = runner.Run(link << runner.WriteScript(script));
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    }
}

void RunnerTest::expectCountsFromThePreviousStep() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    // The answer arrives during the wait, before the expect starts.
    const QString script =
        runner.WriteScript(QStringLiteral("press gateway 1035\nwait 300\nexpect 版本号 within 0\n"
                                          "press gateway 1034\nwait 300\nwait 10\n"
                                          "expect 序列号 within 100\n"));
    const RunResult result = runner.Run(Udp(port) << script);
    QCOMPARE(result.exitCode, 1); // the serial number came before the step before the expect began
    QVERIFY2(result.err.contains(QStringLiteral("line 7:")) && result.err.contains(QStringLiteral("nothing")),
             qPrintable(result.err));
}

// The script gives one check that passes, one that fails and one never reached. The angle brackets
// in the failing expression make sure the report escapes its texts, as an unescaped <never> would
// break the XML or change its structure.
void RunnerTest::junitReportParsesBack() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nexpect 版本号\n"
                                                             "press gateway 1034\nexpect <never> within 300\n"
                                                             "expect 序列号\n"),
                                              QStringLiteral("check.txt"));
    const QString report = runner.Path(QStringLiteral("report.xml"));
    const RunResult result = runner.Run(Udp(port) << QStringLiteral("--junit") << report << script);
    QCOMPARE(result.exitCode, 1);

    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList cases;
    QStringList failures;
    int skipped = 0;
    QXmlStreamAttributes suite;
    while (!xml.atEnd()) {
        // Texts and closing tags are passed over, so an element is counted once, at its opening
        // tag.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("testsuite"))
            suite = xml.attributes();
        else if (xml.name() == QLatin1String("testcase"))
            cases << xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.name() == QLatin1String("failure"))
            failures << xml.attributes().value(QLatin1String("message")).toString();
        else if (xml.name() == QLatin1String("skipped"))
            ++skipped;
    }
    // The loop also ends when the reader meets an error, so without this check a broken report
    // would look like a short one.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(suite.value(QLatin1String("name")).toString(), QStringLiteral("check"));
    // Presses are not test cases; only the three expects are, one for each possible result.
    QCOMPARE(suite.value(QLatin1String("tests")).toString(), QStringLiteral("3"));
    QCOMPARE(suite.value(QLatin1String("failures")).toString(), QStringLiteral("1"));
    QCOMPARE(suite.value(QLatin1String("skipped")).toString(), QStringLiteral("1"));
    QCOMPARE(cases, (QStringList{QStringLiteral("line 2: expect 版本号"),
                                 QStringLiteral("line 4: expect <never> within 300"),
                                 QStringLiteral("line 5: expect 序列号")}));
    QCOMPARE(failures.size(), 1);
    // The message goes on with details of the run, so only its start is fixed.
    QVERIFY(failures[0].startsWith(QStringLiteral("line 4: expect <never> within 300: no matching line")));
    QCOMPARE(skipped, 1);
}

void RunnerTest::dayLogHoldsTheLinesWithTheirTimes() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nexpect 版本号\n"));
    const QString folder = runner.Path(QStringLiteral("logs"));
    QCOMPARE(runner.Run(Udp(port) << QStringLiteral("--log-dir") << folder << script).exitCode, 0);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The eight digits stand for the day, so the pattern fixes the form of the name without
    // depending on when the test runs.
    QVERIFY(QRegularExpression(QStringLiteral(R"(^data\d{8}\.txt$)")).match(files[0]).hasMatch());
    QFile file(QDir(folder).filePath(files[0]));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // GB18030 for 查询版本号, behind the local time.
    QVERIFY(QRegularExpression(QStringLiteral(R"(\d\d:\d\d:\d\d\.\d{3} )"))
                .match(QString::fromLatin1(bytes))
                .hasMatch());
    QVERIFY(bytes.contains(QByteArray::fromHex("B2E9D1AFB0E6B1BEBAC5")));
    // The day log ends its lines with CR LF, unlike the runner's output, whose lines end in a
    // plain line feed.
    QVERIFY(bytes.contains("\r\n"));
    // The default folder is the console's own "log" below the working directory.
    QCOMPARE(runner.Run(Udp(port) << script).exitCode, 0);
    // Run without a log folder option, so the file must turn up in a folder below the runner's own
    // directory.
    QCOMPARE(QDir(runner.Path(QStringLiteral("log"))).entryList(QDir::Files).size(), 1);
}

void RunnerTest::pcapHoldsWhatWentBothWays_data() {
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("interrupted");
    QTest::newRow("udp, normal end") << false << false;
    QTest::newRow("udp, Ctrl-C") << false << true;
    // Serial is tried with a normal end only; the interrupt is covered over UDP.
    QTest::newRow("serial, normal end") << true << false;
}

// tshark reads a file cut short with an error, so a clean dissection means a complete file.
void RunnerTest::pcapHoldsWhatWentBothWays() {
    REQUIRE_TOOL(!tshark::Program().isEmpty(), "tshark");
    QFETCH(bool, serial);
    QFETCH(bool, interrupted);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    QStringList link;
    if (serial)
        link << QStringLiteral("--serial") << simulator.StartSerial(kQuietSimulator);
    else
        link = Udp(simulator.StartUdp(kQuietSimulator));
    Runner runner;
    // Keeps the runner busy long after the answer, so that the signal meets a run still in
    // progress. Without it the script could end first and give 0 instead of 130.
    const QString tail = interrupted ? QStringLiteral("wait 20000\n") : QString();
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nexpect 版本号\n") + tail);
    const QString capture = runner.Path(QStringLiteral("run.pcapng"));
    // Started without waiting for its end, because the signal has to be sent between Start and
    // Finish.
    runner.Start(link << QStringLiteral("--pcap") << capture << script);
    // The signal waits for the answer, so that both directions are in the capture. The output is
    // peeked at, not read, which leaves it in place for Finish.
    if (interrupted) {
        // The answer, not the send line: "查询版本号" holds the same word.
        QTRY_VERIFY_WITH_TIMEOUT(runner.process().peek(1 << 16).contains("版本号:"), 10000);
        ::kill(static_cast<pid_t>(runner.process().processId()), SIGINT);
    }
    const RunResult result = runner.Finish();
    // 130 is the shell convention for a program ended by SIGINT, 128 + 2. The capture must be
    // complete in this case too.
    QCOMPARE(result.exitCode, interrupted ? 130 : 0);

    const tshark::Dissection dissection =
        tshark::Dissect(QStringLiteral(VARNO_DISSECTOR), capture, {"varno.direction", "varno.text"});
    // An error text fails the test even if packets were read, since a truncated file still yields
    // the packets before the cut.
    QVERIFY2(dissection.ok && dissection.errors.isEmpty(), qPrintable(dissection.errors));
    QStringList down;
    QStringList up;
    for (const tshark::PacketFields& packet : dissection.packets) {
        // A packet without a direction field gives an empty string here and is counted as
        // received.
        const bool sent = packet.value("varno.direction").value(0) == QStringLiteral("down");
        (sent ? down : up) << packet.value("varno.text").join(u'|');
    }
    // Over serial the link's opening query (获取当前时间) goes first.
    QCOMPARE(down.size(), serial ? 2 : 1);
    // Only the presence of the answer is checked, not the number of received packets, as the
    // gateway may send more than one frame for a press.
    QVERIFY2(up.join(u'\n').contains(QStringLiteral("版本号")), qPrintable(up.join(u'\n')));
}

void RunnerTest::unwritablePcapStopsBeforeAnythingIsSent() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\n"));
    // A file where the capture's folder would have to be.
    QFile blocker(runner.Path(QStringLiteral("captures")));
    // A plain file in the folder's place makes the path impossible for every user. Removed write
    // permission would not stop a test run as root.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString capture = runner.Path(QStringLiteral("captures/run.pcapng"));
    const RunResult result = runner.Run(Udp(port) << QStringLiteral("--pcap") << capture << script);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QStringLiteral("cannot write ") + capture), qPrintable(result.err));
    QTest::qWait(300);
    // The pause before this gives a frame sent by mistake time to show in the simulator's log;
    // counting at once could miss it.
    QCOMPARE(FramesReceived(simulator), 0);
}

// The runner inherits a file size limit that lets the capture's header through but not the
// first frame: a capture that stopped recording must not end as a passed run.
void RunnerTest::pcapFailingMidRunEndsTheRunWithTwo() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    // The wait keeps the run going after the press, so the failed write is met in the middle of a
    // script whose steps would otherwise pass.
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nwait 1000\n"));
    const QString capture = runner.Path(QStringLiteral("run.pcapng"));
    RunResult result;
    {
        // The child takes over the limit when it is started, so it has to be set before Run. The
        // block ends it right after the run, before the test's own checks.
        const FileSizeLimit limit(100);
        result = runner.Run(Udp(port) << QStringLiteral("--pcap") << capture << script);
    }
    // The press and the wait both succeed, so the code can only come from the capture.
    QCOMPARE(result.exitCode, 2);
    // The reason the system gave, not "Unknown error" from a short write.
    QVERIFY2(
        result.err.contains(QStringLiteral("cannot write ") + capture + QStringLiteral(": File too large")),
        qPrintable(result.err));
}

namespace {

// Lines without their time prefix and the time in ms of the day; empty lines and the saves'
// trailers left out.
struct TimedLines {
    // The two lists run in parallel: the text at an index arrived at the time with the same index,
    // so entries must be added to both together.
    QStringList texts;
    QList<int> times;
};

// Used for the runner's output and for the day log alike, so that both can be compared line by
// line. Report headings and other lines without a time in front drop out, which the day log would
// not share.
TimedLines SplitTimed(const QString& text) {
    static const QRegularExpression stamped(QStringLiteral(R"(^(\d\d:\d\d:\d\d\.\d{3}) (.*)$)"));
    TimedLines lines;
    // Splitting at runs of CR and LF handles the log's CR LF and the output's plain LF the same
    // way.
    for (const QString& line :
         text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = stamped.match(line);
        if (!match.hasMatch())
            continue;
        lines.texts << match.captured(2);
        // Milliseconds since midnight, so 00:01:02.500 becomes 62500 and times of one day can be
        // subtracted directly.
        lines.times
            << QTime::fromString(match.captured(1), QStringLiteral("HH:mm:ss.zzz")).msecsSinceStartOfDay();
    }
    return lines;
}

// Gives an empty text while there is no folder, file or readable content yet, so a caller can poll
// it from the moment the runner starts. With several files the first by name is taken.
QString DayLogText(const QString& folder) {
    const QStringList files = QDir(folder).entryList(QDir::Files);
    if (files.isEmpty())
        return {};
    QFile file(QDir(folder).filePath(files.first()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder("GB18030");
    return decoder.decode(file.readAll());
}

} // namespace

// SIGKILL leaves no chance to save: the day's file already holds what the run showed up to
// about the last second (the margin here is generous), each line once and in order.
void RunnerTest::killedRunKeepsItsLogUpToTheLastSecond() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    // Here the simulator is meant to talk: the steady traffic fills the log while the script
    // itself only waits.
    const quint16 port = simulator.StartUdp({QStringLiteral("--rate"), QStringLiteral("300"),
                                             QStringLiteral("--terminals"), QStringLiteral("100")});
    Runner runner;
    // The wait of ten minutes outlasts the polling limit of two, so the run cannot finish by
    // itself before it is killed.
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nwait 600000\n"));
    const QString folder = runner.Path(QStringLiteral("logs"));
    runner.Start(Udp(port) << QStringLiteral("--log-dir") << folder << script);
    // Reads the file while the runner is still writing it. Lines found now were saved during the
    // run and not at its end.
    QTRY_VERIFY_WITH_TIMEOUT(SplitTimed(DayLogText(folder)).texts.size() >= 3000, 120000);
    ::kill(static_cast<pid_t>(runner.process().processId()), SIGKILL);
    // The process must be gone before its output and its file are compared, or either could still
    // grow.
    QVERIFY(runner.process().waitForFinished(10000));

    // The same lines come in two encodings, UTF-8 on the output and GB18030 in the file, and are
    // compared as decoded text.
    const TimedLines shown = SplitTimed(QString::fromUtf8(runner.process().readAllStandardOutput()));
    const TimedLines kept = SplitTimed(DayLogText(folder));
    QVERIFY(kept.texts.size() >= 3000);
    // A log longer than the output would mean that lines were saved twice. It also keeps the
    // indexes below within the shown lines.
    QVERIFY(kept.texts.size() <= shown.texts.size());
    // Stops one short of the end. Equal texts at equal positions rule out gaps, repeats and a
    // changed order in one pass.
    for (qsizetype i = 0; i + 1 < kept.texts.size(); ++i)
        QCOMPARE(kept.texts[i], shown.texts[i]);
    // The kill may have cut the last saved line in the middle, so it only has to be the beginning
    // of the line shown at that place.
    QVERIFY(shown.texts[kept.texts.size() - 1].startsWith(kept.texts.last()));
    constexpr int kMarginMs = 3000;
    // Counts the lines that were at least 3000 ms old when the output ended. If the last came at
    // 50000, those up to 47000 count.
    const qsizetype olderThanMargin = std::count_if(
        shown.times.begin(), shown.times.end(), [&](int t) { return t <= shown.times.last() - kMarginMs; });
    // The saved lines were just shown to be the first ones of the output, so comparing the counts
    // is enough: a log at least this long contains the older lines.
    QVERIFY2(kept.texts.size() >= olderThanMargin,
             qPrintable(QStringLiteral("%1 kept, %2 shown before the last %3 ms")
                            .arg(kept.texts.size())
                            .arg(olderThanMargin)
                            .arg(kMarginMs)));
}

// Runs the tests under a core application, so no display is needed.
QTEST_GUILESS_MAIN(RunnerTest)
#include "tst_runner.moc"

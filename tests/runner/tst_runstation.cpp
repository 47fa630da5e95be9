// varno-run as a station test: who and where, measurements against limits, against the
// simulator program.
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"

#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

// A slot ending in _data supplies the rows for the slot it is named after, and Qt Test runs that
// slot once per row. Each call starts a fresh simulator and Runner, so nothing a row changes on
// the simulator, such as its power level, reaches the next one.
class RunStationTest : public QObject {
    Q_OBJECT
private slots:
    void measurementsAgainstLimits_data();
    void measurementsAgainstLimits();
    void badStepsAreScriptErrors_data();
    void badStepsAreScriptErrors();
    void eachTargetHasItsUnit();
    void badTargetTagsStopBeforeAnythingIsSent_data();
    void badTargetTagsStopBeforeAnythingIsSent();
    void retriesShowInTheReportAndJUnit_data();
    void retriesShowInTheReportAndJUnit();
};

namespace {

// The elements inside the test case named `name`: "failure", "flakyFailure: MESSAGE", …
QStringList CaseElements(const QString& path, const QString& name) {
    QFile file(path);
    // An unreadable report gives an entry that matches no expected list. An empty list would look
    // like a test case that passed, since a passing case has no elements inside.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no report")};
    QXmlStreamReader xml(&file);
    QStringList elements;
    // True between the start and end tag of the wanted test case, so elements of other cases and
    // of the suite are passed over.
    bool inside = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("testcase"))
            inside = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The name is compared on each testcase start tag. The elements keep their order in the
        // document, and one without a message attribute is listed with nothing after the colon.
        if (xml.name() == QLatin1String("testcase"))
            inside = xml.attributes().value(QLatin1String("name")) == name;
        else if (inside && xml.name() != QLatin1String("stackTrace"))
            elements << xml.name().toString() + QStringLiteral(": ") +
                            xml.attributes().value(QLatin1String("message")).toString();
    }
    // A parse error replaces what was collected so far, so a truncated report cannot match by its
    // first half.
    return xml.hasError() ? QStringList{xml.errorString()} : elements;
}

} // namespace

void RunStationTest::measurementsAgainstLimits_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shown"); // on the step line and as "measured …" before the verdict
    QTest::addColumn<QString>("verdict");
    // The unit is written once, after the value, and is shown again after the limits.
    QTest::newRow("inside") << "measure power 3 dBm within 0..7" << 0 << "power = 3 dBm within 0..7 dBm: pass"
                            << "PASS 3 steps, 1 checks, 1 measured (0 marginal)";
    // Both limits belong to the range: 7 within 0..7 passes.
    QTest::newRow("on the edge") << "measure power 7 within 0..7" << 0 << "power = 7 within 0..7: pass"
                                 << "PASS 3 steps, 1 checks, 1 measured (0 marginal)";
    QTest::newRow("outside") << "measure power 8 dBm within 0..7" << 1
                             << "power = 8 dBm within 0..7 dBm: fail"
                             << "FAIL at line 3: measure power 8 dBm within 0..7: power = 8 dBm within 0..7 "
                                "dBm: fail";
    // -4.5 is inside -10..0 but outside -4..0, so it is marginal. A marginal value does not fail
    // the run: the exit code stays 0 and the verdict counts it.
    QTest::newRow("marginal") << "measure level -4.5 dB within -10..0 marginal -4..0" << 0
                              << "level = -4.5 dB within -10..0 dB, marginal -4..0: marginal"
                              << "PASS 3 steps, 1 checks, 1 measured (1 marginal)";
    // -2 lies inside both ranges and is a plain pass, so the narrower range is the one to aim for.
    QTest::newRow("inside the marginal band") << "measure level -2 dB within -10..0 marginal -4..0" << 0
                                              << "level = -2 dB within -10..0 dB, marginal -4..0: pass"
                                              << "PASS 3 steps, 1 checks, 1 measured (0 marginal)";
    // Compared as numbers, 31 between 16 and 32, but shown in the notation of the script.
    QTest::newRow("hex") << "measure reg 0x1F within 0x10..0x20" << 0 << "reg = 0x1F within 0x10..0x20: pass"
                         << "PASS 3 steps, 1 checks, 1 measured (0 marginal)";
    // V.3 is the third group of the expect, the part of the version after the dot. Its value 0 is
    // inside 0..9 and outside 1..9, hence marginal.
    QTest::newRow("captured") << "measure minor ${V.3} within 0..9 marginal 1..9" << 0
                              << "minor = 0 within 0..9, marginal 1..9: marginal"
                              << "PASS 3 steps, 1 checks, 1 measured (1 marginal)";
    QTest::newRow("captured text") << "measure model ${V} == VGW-SIM" << 0
                                   << "model = \"VGW-SIM\" == \"VGW-SIM\": pass"
                                   << "PASS 3 steps, 1 checks, 1 measured (0 marginal)";
    // The text after == runs to the end of the line, so it may contain a space.
    QTest::newRow("text differs") << "measure model ${V} == VGW 2" << 1
                                  << "model = \"VGW-SIM\" == \"VGW 2\": fail"
                                  << "FAIL at line 3: measure model ${V} == VGW 2: model";
    // What the device sent is known only during the run, so captured text that is no number counts
    // as a failed measurement. A word written in the script itself is refused before the run, as
    // "three" is in badStepsAreScriptErrors_data.
    QTest::newRow("captured text is no number")
        << "measure model ${V} within 0..1" << 1 << "model = VGW-SIM within 0..1: fail"
        << "FAIL at line 3: measure model ${V} within 0..1";
}

void RunStationTest::measurementsAgainstLimits() {
    QFETCH(QString, step);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);
    QFETCH(QString, verdict);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script = runner.WriteScript(
        QStringLiteral("press gateway 查询版本\nexpect 版本号:(\\S+) V(\\d+)\\.(\\d+) as V\n") + step +
        u'\n');
    const RunResult result = runner.Run(Udp(port) << script);
    QCOMPARE(result.exitCode, exitCode);
    // The step line in this form is looked for on passing steps; a failing one is covered by the
    // two checks below, which apply to every row.
    if (exitCode == 0) {
        QVERIFY2(result.out.contains(QStringLiteral("--- line 3: %1 (").arg(step)), qPrintable(result.out));
        QVERIFY2(result.out.contains(QStringLiteral(" s): ") + shown + u'\n'), qPrintable(result.out));
    }
    QVERIFY2(result.out.contains(QStringLiteral("measured ") + shown + u'\n'), qPrintable(result.out));
    // The output ends with a line break, so the last section is empty and the one at -2 is the
    // final line. For "a\nPASS 3 steps\n" that is "PASS 3 steps". The start is compared because
    // more text may follow the counts.
    QVERIFY2(result.out.section(u'\n', -2, -2).startsWith(verdict), qPrintable(result.out));
}

void RunStationTest::badStepsAreScriptErrors_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("error");
    // The general message for a step whose parts are missing or out of place. Limits that are
    // there but wrong get messages of their own.
    const QString shape = QStringLiteral(
        "measure needs NAME VALUE [UNIT] within LO..HI [marginal LO..HI], or NAME VALUE == TEXT");
    QTest::newRow("no limits") << "measure power 3 dBm" << shape;
    QTest::newRow("no value") << "measure power" << shape;
    QTest::newRow("low above high") << "measure power 3 within 7..0"
                                    << "within 7..0: the low limit is above the high one";
    QTest::newRow("limits no numbers") << "measure power 3 within a..7"
                                       << "within needs LO..HI, two numbers, not \"a..7\"";
    // A number parser such as Qt's accepts "nan", yet each comparison with it is false, so as a
    // limit it could not tell good from bad.
    QTest::newRow("limit not finite") << "measure power 3 within nan..7"
                                      << "within needs LO..HI, two numbers, not \"nan..7\"";
    QTest::newRow("one limit") << "measure power 3 within 7"
                               << "within needs LO..HI, two numbers, not \"7\"";
    // The marginal range has to lie within the limits, and 8 is above 7.
    QTest::newRow("marginal outside") << "measure power 3 within 0..7 marginal 0..8"
                                      << "marginal 0..8 is not inside within 0..7";
    QTest::newRow("marginal reversed") << "measure power 3 within 0..7 marginal 5..1"
                                       << "marginal 5..1: the low limit is above the high one";
    // The unit belongs between the value and "within"; after the limits it does not fit the form.
    QTest::newRow("words after the limits") << "measure power 3 within 0..7 dBm" << shape;
    QTest::newRow("value no number") << "measure power three within 0..7"
                                     << "\"three\" is not a number";
    // The name may contain digits but not start with one.
    QTest::newRow("bad name") << "measure 2nd 3 within 0..7"
                              << "measure needs a NAME of letters, digits and _.-, not \"2nd\"";
    // The script in this test has no expect, so nothing gives P a value.
    QTest::newRow("uncaptured value") << "measure power ${P} within 0..7"
                                      << "${P} is neither set";
}

void RunStationTest::badStepsAreScriptErrors() {
    QFETCH(QString, step);
    QFETCH(QString, error);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString script = runner.WriteScript(QStringLiteral("press gateway 查询版本\n\n") + step + u'\n');
    const RunResult result = runner.Run(Udp(port) << script);
    const QString wrong =
        StoppedBeforeSending(result, simulator, script + QStringLiteral(": line 3: ") + error);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A targets line's dut= wins over --dut; ${DUT} and ${STATION} are each target's own.
void RunStationTest::eachTargetHasItsUnit() {
    // The first two simulators are named in the targets file and the third on the command line, so
    // one run mixes both ways of giving a target.
    std::vector<std::unique_ptr<SimulatorProcess>> simulators;
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        simulators.push_back(std::make_unique<SimulatorProcess>(QStringLiteral(VARNO_GATEWAY_SIM)));
        const quint16 port = simulators.back()->StartUdp(kQuietSimulator);
        QVERIFY(port != 0);
        names << QStringLiteral("127.0.0.1:%1").arg(port);
    }
    Runner runner;
    // The second line has its tags in the other order and extra spaces, neither of which may
    // matter.
    const QString targets = runner.WriteScript(
        QStringLiteral("%1 dut=SN-A slot=1\n%2   slot=2 dut=SN-B\n").arg(names[0], names[1]),
        QStringLiteral("targets.txt"));
    // The check holds for every unit. Its use is that the step line prints it with the values
    // filled in, so the output shows which station and unit each target was given.
    const QString script =
        runner.WriteScript(QStringLiteral("set LINE x\npress gateway 查询版本\n"
                                          "expect 版本号\ncheck ${STATION}/${DUT} != x\n"));
    // --dut applies to the target without a dut= tag, which is the one from --udp; SN-A and SN-B
    // must not turn into SN-C.
    const RunResult result =
        runner.Run({QStringLiteral("--targets"), targets, QStringLiteral("--udp"), names[2],
                    QStringLiteral("--dut"), QStringLiteral("SN-C"), QStringLiteral("--station"),
                    QStringLiteral("ST-7"), QStringLiteral("--operator"), QStringLiteral("Li Wei"), script});
    QCOMPARE(result.exitCode, 0);
    const QStringList duts = {QStringLiteral("SN-A"), QStringLiteral("SN-B"), QStringLiteral("SN-C")};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(result.out.contains(
                     QStringLiteral("[%1] --- line 4: check ST-7/%2 != x (").arg(names[i], duts[i])),
                 qPrintable(result.out));
}

void RunStationTest::badTargetTagsStopBeforeAnythingIsSent_data() {
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown tag") << "rack=3"
                                 << "line 1: \"rack=3\" is not dut=ID or slot=N";
    QTest::newRow("bare word") << "dut"
                               << "line 1: unexpected \"dut\" after the target";
    QTest::newRow("slot no number") << "slot=A"
                                    << "line 1: slot= needs a number, not \"A\"";
    QTest::newRow("empty dut") << "dut="
                               << "line 1: dut= needs an ID";
    // The second value is refused instead of replacing the first, so it is not left open which
    // unit was tested.
    QTest::newRow("dut twice") << "dut=A dut=B"
                               << "line 1: dut= is given twice";
}

void RunStationTest::badTargetTagsStopBeforeAnythingIsSent() {
    QFETCH(QString, tags);
    QFETCH(QString, error);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString targets = runner.WriteScript(QStringLiteral("127.0.0.1:%1 %2\n").arg(port).arg(tags),
                                               QStringLiteral("targets.txt"));
    // The script is a valid one, so the refusal can come from the targets file alone.
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\n"));
    const RunResult result = runner.Run({QStringLiteral("--targets"), targets, script});
    // Here a space follows the file's path, where an error in a script has a colon.
    const QString wrong = StoppedBeforeSending(result, simulator, targets + u' ' + error);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// The block reads the power level, then sets it to 3: the level starts at 7, so a check for 3
// fails once and then passes, a check for 5 never passes.
void RunStationTest::retriesShowInTheReportAndJUnit_data() {
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("inCase"); // elements of the check's test case
    const QString failed = QStringLiteral("line 5: check ${P} == %1: \"%2\" == \"%1\" does not hold");
    // The first reading is 7, so one attempt is enough and the test case holds no elements. The
    // retry and end lines are not among the 4 steps.
    QTest::newRow("passes at once") << "7" << QStringList{} << 0 << QStringList{"PASS 4 steps, 2 checks in "}
                                    << QStringList{};
    // The first attempt reads 7 and sets 3, the second reads 3. "retry 2" means two attempts after
    // the first, hence "of 3". The run passes, and the failed attempt stays in the report as a
    // flakyFailure.
    QTest::newRow("passes after a failure: flaky")
        << "3" << QStringList{} << 0
        << QStringList{"--- line 5: failed; back to line 1 (attempt 2 of 3): " + failed.arg("3", "7"),
                       "--- line 1: retry 2 passed on attempt 2 of 3 (flaky)",
                       ", flaky: line 1 passed on attempt 2\n"}
        << QStringList{"flakyFailure: " + failed.arg("3", "7")};
    // The three attempts read 7, 3 and 3. The verdict and the failure element give the last
    // reading, and the two earlier attempts follow as rerunFailure elements in their order.
    QTest::newRow("never passes: every attempt listed")
        << "5" << QStringList{} << 1
        << QStringList{"failed on every attempt (3):\n  attempt 1: " + failed.arg("5", "7") +
                           "\n  attempt 2: " + failed.arg("5", "3") +
                           "\n  attempt 3: " + failed.arg("5", "3"),
                       "FAIL at " + failed.arg("5", "3")}
        << QStringList{"failure: " + failed.arg("5", "3"), "rerunFailure: " + failed.arg("5", "7"),
                       "rerunFailure: " + failed.arg("5", "3")};
    // The same check that passes on its second attempt above fails here, because the first failure
    // is final. No rerunFailure is listed, as there was no other attempt.
    QTest::newRow("--retry-never") << "3" << QStringList{"--retry-never"} << 1
                                   << QStringList{"FAIL at " + failed.arg("3", "7")}
                                   << QStringList{"failure: " + failed.arg("3", "7")};
}

void RunStationTest::retriesShowInTheReportAndJUnit() {
    QFETCH(QString, wanted);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, inCase);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    // The procedure time is kept at 100 ms because the block may be run three times.
    const quint16 port = simulator.StartUdp(
        {QStringLiteral("--quiet"), QStringLiteral("--procedure-ms"), QStringLiteral("100")});
    Runner runner;
    // P is captured before the level is set, so the check sees what the previous attempt left
    // behind. Swapping the two would let a check for 3 pass at once.
    const QString script = runner.WriteScript(QStringLiteral("retry 2\n    press gateway 获取无线属性\n"
                                                             "    expect 功率等级:(\\d) as P\n"
                                                             "    press gateway 功率等级/设定 功率等级=3\n"
                                                             "    check ${P} == %1\nend\n")
                                                  .arg(wanted));
    const QString report = runner.Path(QStringLiteral("report.xml"));
    const RunResult result =
        runner.Run(Udp(port) << options << QStringLiteral("--junit") << report << script);
    QCOMPARE(result.exitCode, exitCode);
    // Output and errors are searched together, so a row need not say on which of the two a text
    // appears.
    for (const QString& text : shown)
        QVERIFY2((result.out + result.err).contains(text), qPrintable(result.out + result.err));
    // The test case bears the step as written in the script, with ${P} not filled in, so its name
    // is the same whatever level was read.
    QCOMPARE(CaseElements(report, QStringLiteral("line 5: check ${P} == %1").arg(wanted)), inCase);
}

// No display is needed, and the include below brings in the code moc generates for a Q_OBJECT
// class declared in a source file.
QTEST_GUILESS_MAIN(RunStationTest)
#include "tst_runstation.moc"

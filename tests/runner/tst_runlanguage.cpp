// varno-run's test language (variables, repeat, include, timeout, captures, expect-not,
// check) and its reports, against the simulator program.
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QTest>

namespace {

using Files = QMap<QString, QString>; // included files: name → text

} // namespace

// Runs the runner program on short scripts and judges it from outside, by its exit code, its
// output and the frames the simulator logged. Apart from the version test, a test starts a fresh
// simulator on a UDP port first, because the runner's arguments need that port, and only then runs
// the script. The _data functions fill tables whose columns the function of the same name fetches,
// so the column names must agree in both places.
class RunLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void validScriptsRun_data();
    void validScriptsRun();
    void invalidScriptsStopBeforeAnythingIsSent_data();
    void invalidScriptsStopBeforeAnythingIsSent();
    void busyWaitBoundsAPressesWait_data();
    void busyWaitBoundsAPressesWait();
    void reportNamesEachStepAndEndsWithTheVerdict();
    void versionsAnswer();
};

// The step count in a verdict is taken after repeats and includes are unrolled; set lines add
// nothing to it. An expect, expect-not or check counts both as a step and as a check.
void RunLanguageTest::validScriptsRun_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("defines");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<int>("versionQueries"); // how many the simulator received
    const QString query = QStringLiteral("press gateway 查询版本号\n");
    QTest::newRow("set and use")
        << "set BUTTON 查询版本号\nset WORD 版本\npress gateway ${BUTTON}\nexpect ${WORD}号\n"
        << Files{} << QStringList{} << 0 << "PASS 2 steps, 1 checks" << 1;
    // The script alone would send one query; the three expected prove that the command line's
    // value is used even though the set line runs over the same name.
    QTest::newRow("define wins over set")
        << "set TIMES 1\nrepeat ${TIMES}\n" + query + "end\n"
        << Files{} << QStringList{"TIMES=3"} << 0 << "PASS 3 steps, 0 checks" << 3;
    // The inner repeat gives 2 presses and the wait adds 1, so the outer one makes 2 * 3 = 6
    // steps, 4 of them queries.
    QTest::newRow("nested repeat") << "repeat 2\n  repeat 2\n    " + query + "  end\n  wait 10\nend\n"
                                   << Files{} << QStringList{} << 0 << "PASS 6 steps, 0 checks" << 4;
    // The inner include says just more.txt and is found as lib/more.txt, so a path counts from the
    // file that holds the include, not from the main script.
    QTest::newRow("include relative to its file")
        << "include lib/query.txt\nexpect 版本号\n"
        << Files{{"lib/query.txt", "include more.txt\n"}, {"lib/more.txt", query}} << QStringList{} << 0
        << "PASS 2 steps, 1 checks" << 1;
    // ${V} is the first group and ${V.2} to ${V.4} the later ones. A captured value may also stand
    // inside a later expression, and an expect without groups captures its whole match, as WHOLE
    // shows. The two presses, two expects and five checks make 9 steps, of which 7 are checks.
    QTest::newRow("captures and checks")
        << query +
               "expect 版本号:(\\S+) V(\\d+)\\.(\\d+)\\.(\\d+) as V\ncheck ${V} == VGW-SIM\ncheck ${V.2} >= "
               "1\n"
               "check ${V.4} < 0x10\ncheck ${V} != other\n" +
               query + "expect 版本号:${V} as WHOLE\ncheck ${WHOLE} == 版本号:VGW-SIM\n"
        << Files{} << QStringList{} << 0 << "PASS 9 steps, 7 checks" << 2;
    // The failure message quotes the step as written and then the values after substitution, which
    // is why both ${MAJOR} and "1" appear.
    QTest::newRow("failed check") << query + "expect V(\\d+) as MAJOR\ncheck ${MAJOR} > 1\nwait 10\n"
                                  << Files{} << QStringList{} << 1
                                  << "FAIL at line 3: check ${MAJOR} > 1: \"1\" > \"1\" does not hold" << 1;
    QTest::newRow("expect-not passes") << query + "expect-not 序列号 for 300\n"
                                       << Files{} << QStringList{} << 0 << "PASS 2 steps, 1 checks" << 1;
    QTest::newRow("expect-not fails")
        << query + "expect-not 版本号 for 3000\n"
        << Files{} << QStringList{} << 1
        << "FAIL at line 2: expect-not 版本号 for 3000: a matching line arrived" << 1;
    // The expect has no within of its own, so the 200 ms in the message can only come from the
    // timeout line.
    QTest::newRow("timeout is the default within")
        << "timeout 200\n" + query + "expect 序列号\n"
        << Files{} << QStringList{} << 1 << "FAIL at line 3: expect 序列号: no matching line within 200 ms"
        << 1;
}

void RunLanguageTest::validScriptsRun() {
    QFETCH(QString, script);
    QFETCH(Files, files);
    QFETCH(QStringList, defines);
    QFETCH(int, exitCode);
    QFETCH(QString, lastLine);
    QFETCH(int, versionQueries);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    // The include case keeps its files in lib, so the folder has to exist before they are written.
    QVERIFY(QDir(runner.Path(QString())).mkpath(QStringLiteral("lib")));
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        runner.WriteScript(file.value(), file.key());
    QStringList arguments = Udp(port);
    for (const QString& define : defines)
        arguments << QStringLiteral("--define") << define;
    const RunResult result = runner.Run(arguments << runner.WriteScript(script));
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    // Only the start of the last line is compared, because a passing verdict goes on with the
    // elapsed time, which differs from run to run.
    const QString last = result.out.trimmed().section(u'\n', -1);
    QVERIFY2(last.startsWith(lastLine), qPrintable(last));
    // Polls, since the simulator is a separate process and its log may trail the end of the run.
    QTRY_COMPARE(simulator.Count(QRegularExpression(QStringLiteral(" <- .*query version"))), versionQueries);
}

void RunLanguageTest::invalidScriptsStopBeforeAnythingIsSent_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("message");
    const QString ok = QStringLiteral("press gateway 1035\n");
    QTest::newRow("unknown variable")
        << ok + "press gateway ${NOPE}\n"
        << Files{} << "line 2: ${NOPE} is neither set, defined nor captured before";
    QTest::newRow("captured later") << ok + "check ${V} == 1\nexpect (V) as V\n"
                                    << Files{} << "line 2: ${V} is neither set, defined nor captured before";
    QTest::newRow("capture in a press")
        << ok + "expect (\\d) as D\npress gateway ${D}\n"
        << Files{} << "line 3: a captured value can be used in expect, expect-not, check and measure only";
    QTest::newRow("group beyond the expression")
        << ok + "expect (a)(b) as P\ncheck ${P.3} == 1\n"
        << Files{} << "line 3: ${P.3}: the expect capturing P has 2 group(s)";
    QTest::newRow("bad set") << ok + "set 1A x\n" << Files{} << "line 2: set needs a NAME";
    QTest::newRow("repeat without end") << ok + "repeat 2\n" + ok << Files{} << "line 2: repeat without end";
    QTest::newRow("end without repeat") << ok + "end\n" << Files{} << "line 2: end without repeat";
    QTest::newRow("repeat without count") << ok + "repeat many\n" + ok + "end\n"
                                          << Files{} << "line 2: repeat needs a count";
    // Neither repeat passes the limit alone, but 1000 * 1000 presses make 1000000 steps. The check
    // must work from the product.
    QTest::newRow("too many steps") << "repeat 1000\nrepeat 1000\n" + ok + "end\nend\n"
                                    << Files{} << "line 2: the script unrolls to more than 100000 steps";
    QTest::newRow("include missing") << ok + "include gone.txt\n"
                                     << Files{} << "line 2: cannot read gone.txt: No such file or directory";
    // The error is placed at the include that closes the circle, in b.txt, and the chain starts at
    // the first file of the circle rather than at the main script.
    QTest::newRow("include cycle") << ok + "include a.txt\n"
                                   << Files{{"a.txt", "wait 1\ninclude b.txt\n"},
                                            {"b.txt", "include a.txt\n"}}
                                   << "b.txt line 1: include cycle: a.txt → b.txt → a.txt";
    QTest::newRow("error inside an include")
        << ok + "include a.txt\n"
        << Files{{"a.txt", "wait 1\nwait soon\n"}} << "a.txt line 2: wait needs milliseconds";
    QTest::newRow("bad timeout") << ok + "timeout never\n" << Files{} << "line 2: timeout needs milliseconds";
    QTest::newRow("expect-not without for") << ok + "expect-not ERR\n"
                                            << Files{} << "line 2: expect-not needs REGEX for MILLISECONDS";
    QTest::newRow("bad check") << ok + "check 1 ~ 2\n" << Files{} << "line 2: check needs VALUE OP VALUE";
    QTest::newRow("bad busy-wait") << ok + "busy-wait never\n"
                                   << Files{} << "line 2: busy-wait needs milliseconds";
    // Reading /dev/zero would never reach an end, so the kind of file has to be checked before its
    // content is read.
    QTest::newRow("include of a device") << ok + "include /dev/zero\n"
                                         << Files{} << "line 2: cannot read /dev/zero: not a regular file";
    QTest::newRow("nesting too deep")
        << QStringLiteral("repeat 1\n").repeated(101) + ok + QStringLiteral("end\n").repeated(101) << Files{}
        << "line 101: repeats and includes nest deeper than 100";
    // The parenthesis stays open whatever digit D captures, so the expression can be refused
    // before D has a value.
    QTest::newRow("bad expression with a capture")
        << ok + "expect (\\d) as D\nexpect (${D}\n"
        << Files{} << "line 3: expect needs a regular expression: missing closing";
}

void RunLanguageTest::invalidScriptsStopBeforeAnythingIsSent() {
    QFETCH(QString, script);
    QFETCH(Files, files);
    QFETCH(QString, message);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        runner.WriteScript(file.value(), file.key());
    const RunResult result = runner.Run(Udp(port) << runner.WriteScript(script));
    // The helper returns a description of what went wrong, and an empty string when the run
    // stopped as expected.
    const QString wrong = StoppedBeforeSending(result, simulator, message);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// The simulator's reset keeps it busy far longer than the press is let wait.
void RunLanguageTest::busyWaitBoundsAPressesWait_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("options");
    const QString reset = QStringLiteral("press gateway 复位\n");
    const QString query = QStringLiteral("press gateway 1035\n");
    QTest::newRow("step") << reset + "busy-wait 300\n" + query << QStringList{};
    QTest::newRow("option") << reset + query << QStringList{"--busy-wait", "300"};
    // The option allows 60000 ms and the step 300, so the 300 in the expected message shows that
    // the step replaces the option.
    QTest::newRow("step after the option")
        << reset + "busy-wait 300\n" + query << QStringList{"--busy-wait", "60000"};
}

void RunLanguageTest::busyWaitBoundsAPressesWait() {
    QFETCH(QString, script);
    QFETCH(QStringList, options);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(
        {QStringLiteral("--quiet"), QStringLiteral("--procedure-ms"), QStringLiteral("60000")});
    Runner runner;
    const RunResult result = runner.Run(Udp(port) << options << runner.WriteScript(script));
    // Running out of patience with the gateway ends with 1, as a failed check does.
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("the gateway stayed busy for 300 ms")),
             qPrintable(result.err));
}

void RunLanguageTest::reportNamesEachStepAndEndsWithTheVerdict() {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const RunResult result = runner.Run(
        Udp(port) << runner.WriteScript(QStringLiteral("press gateway 1035\nwait 250\nexpect 版本号\n")));
    QCOMPARE(result.exitCode, 0);
    // The pattern allows one digit before the decimal point, so the step's time must stay below
    // ten seconds.
    QVERIFY(result.out.contains(
        QRegularExpression(QStringLiteral(R"(\n--- line 1: press gateway 1035 \(\d\.\d{3} s\)\n)"))));
    QVERIFY(result.out.contains(
        QRegularExpression(QStringLiteral(R"(\n--- line 2: wait 250 \(\d\.\d{3} s\)\n)"))));
    // Without the multiline option the $ stands for the end of the output, so nothing may follow
    // the verdict. Of the three steps only the expect counts as a check.
    QVERIFY2(result.out.contains(
                 QRegularExpression(QStringLiteral(R"(\nPASS 3 steps, 1 checks in \d+\.\d{3} s\n$)"))),
             qPrintable(result.out.right(300)));
}

void RunLanguageTest::versionsAnswer() {
    for (const char* program : {VARNO_RUN, VARNO_GATEWAY_SIM}) {
        QProcess process;
        process.start(QString::fromUtf8(program), {QStringLiteral("--version")});
        // Also false when the program could not be started, so a wrong path fails here and not at
        // the exit code.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(process.readAllStandardOutput())
                     .contains(QRegularExpression(QStringLiteral(R"(^varno-[a-z-]+ \d+\.\d+\.\d+\n$)"))),
                 program);
    }
}

// A core application is enough: the tests need Qt's process and timer support but no display.
QTEST_GUILESS_MAIN(RunLanguageTest)
#include "tst_runlanguage.moc"

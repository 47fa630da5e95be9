// A script recorded from the window against the simulator replays with varno-run and passes.
#include "app/MainWindow.h"
#include "support/ConsoleWithSimulator.h"
#include "support/FileDialogAnswer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr const char* kGatewayPage = "CDialog1";
constexpr const char* kCommandBar = "CDialog5";
constexpr int kAddRow = 1129; // "+"

// A file that cannot be opened reads as empty text, so a script that was never saved shows up
// later as a failed comparison.
QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Both tests work in two halves: record a session in the window and save it as a script, then let
// varno-run play that script to a second simulator.
class EndToEndRecordingTest : public QObject {
    Q_OBJECT
private slots:
    void recordedScriptReplays();
    void onlyTheAnswerToEachStepIsExpected_data();
    void onlyTheAnswerToEachStepIsExpected();
};

void EndToEndRecordingTest::recordedScriptReplays() {
    // Declared outside the block below, so the saved script outlives the bench and is still there
    // for the runner.
    QTemporaryDir folder;
    const QString scriptPath = folder.filePath(QStringLiteral("recorded.txt"));
    {
        ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
        QVERIFY2(bench.Connect(ConsoleWithSimulator::Link::Udp, {"--quiet", "--procedure-ms", "300"}),
                 qPrintable(bench.failure()));
        auto* record = bench.window().findChild<QAction*>(QStringLiteral("recordScript"));
        QVERIFY(record);
        // No step switches the expects on, so the test relies on them being on by default; without
        // them the script would hold no answers to check.
        QVERIFY(bench.window().findChild<QAction*>(QStringLiteral("recordExpects"))->isChecked());
        record->setChecked(true);

        QVERIFY(bench.WaitUntilSendable(10000));
        bench.Click(1035, kGatewayPage); // 查询版本
        QVERIFY(bench.WaitForLog(QStringLiteral("版本号:VGW-SIM"), 10000));
        QVERIFY(bench.WaitUntilSendable(10000));
        bench.SetText(1058, QStringLiteral("3"), kGatewayPage);
        // Marks the log's end before the click. This step and the next wait for the same OK text,
        // and without a fresh mark the second wait would be met by the first answer.
        qsizetype from = bench.Log().size();
        bench.Click(1049, kGatewayPage); // 功率等级/设定
        QVERIFY(bench.WaitForLog(QStringLiteral("基本应答--OK--"), 10000, from));
        QVERIFY(bench.WaitUntilSendable(10000));
        bench.SetText(1050, QStringLiteral("25"), kGatewayPage); // typed: the list holds 1 to 17
        from = bench.Log().size();
        bench.Click(1009, kGatewayPage); // 开启显示
        QVERIFY(bench.WaitForLog(QStringLiteral("基本应答--OK--"), 10000, from));
        QVERIFY(bench.WaitUntilSendable(10000));
        bench.Click(kAddRow, kCommandBar); // a fresh folder has no rows
        qobject_cast<QCheckBox*>(bench.Control(11400, kCommandBar))->setChecked(true);
        bench.SetText(11600, QStringLiteral("59 02 00 04 03 06 47"), kCommandBar); // 获取无线属性's frame
        from = bench.Log().size();
        bench.Click(11180, kCommandBar);
        QVERIFY(bench.WaitForLog(QStringLiteral("功率等级:3"), 10000, from));

        // Unchecking the action ends the recording and asks for a file name, so it runs inside the
        // dialog helper, and while the window still exists.
        AnswerFileDialog(scriptPath, [&] { record->setChecked(false); });
    }
    const QString script = ReadAll(scriptPath);
    // Expected answers are regular expressions, so the script must hold V1\.0\.3 with escaped
    // dots. The last entry is only part of a line, as other values stand before it.
    for (const char* step :
         {"press gateway 查询版本\n", "expect 数据应答--OW-- 版本号:VGW-SIM V1\\.0\\.3\n",
          "press gateway 功率等级/设定 功率等级=3\n", "press gateway 开启显示 展示编号=25\n",
          "send-hex 59 02 00 04 03 06 47\n", "功率等级:3"})
        QVERIFY2(script.contains(QString::fromUtf8(step)), qPrintable(script));
    // The line breaks make the pattern match a whole wait line directly before the power step, so
    // the pause between the two presses is kept.
    QVERIFY2(script.contains(QRegularExpression(QStringLiteral("\nwait \\d+\npress gateway 功率等级"))),
             qPrintable(script));

    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    // Same options as during the recording; port 0 means that the simulator did not start.
    const quint16 port = simulator.StartUdp(
        {QStringLiteral("--quiet"), QStringLiteral("--procedure-ms"), QStringLiteral("300")});
    QVERIFY(port != 0);
    QProcess runner;
    runner.setWorkingDirectory(folder.path());
    runner.start(QStringLiteral(VARNO_RUN),
                 {QStringLiteral("--udp"), QStringLiteral("127.0.0.1:%1").arg(port), scriptPath});
    QVERIFY(runner.waitForFinished(60000));
    QVERIFY2(runner.exitCode() == 0, runner.readAllStandardError().constData());
}

// Both rows record the same three steps and list one expect per step, in step order. Loosening
// turns each run of digits into \d+, even those in names: F1:480000KHz becomes F\d+:\d+KHz.
void EndToEndRecordingTest::onlyTheAnswerToEachStepIsExpected_data() {
    QTest::addColumn<bool>("looseNumbers");
    QTest::addColumn<QStringList>("expects");
    QTest::newRow("numbers exact") << false
                                   << QStringList{
                                          "expect 数据应答--OW-- 版本号:VGW-SIM V1\\.0\\.3",
                                          "expect 基本应答--OK--",
                                          "expect 数据应答--OW-- 无线参数-频率:480000KHz F1:480000KHz "
                                          "F2:490000KHz F3:500000KHz 功率等级:3"};
    QTest::newRow("numbers loosened")
        << true
        << QStringList{"expect 数据应答--OW-- 版本号:VGW-SIM V\\d+\\.\\d+\\.\\d+", "expect 基本应答--OK--",
                       "expect 数据应答--OW-- 无线参数-频率:\\d+KHz F\\d+:\\d+KHz "
                       "F\\d+:\\d+KHz F\\d+:\\d+KHz 功率等级:\\d+"};
}

// The default simulator's terminals keep reporting (channel answers with 应答 among them)
// while the steps are recorded: only each step's own answer becomes its expect, and the
// script replays against a fresh default simulator.
void EndToEndRecordingTest::onlyTheAnswerToEachStepIsExpected() {
    QFETCH(bool, looseNumbers);
    QFETCH(QStringList, expects);
    QTemporaryDir folder;
    const QString scriptPath = folder.filePath(QStringLiteral("recorded.txt"));
    // No --quiet here, so the terminals report throughout; both simulators get these options, so
    // the replay meets such traffic as well.
    const QStringList simulatorOptions{QStringLiteral("--rate"), QStringLiteral("20"),
                                       QStringLiteral("--procedure-ms"), QStringLiteral("300")};
    {
        ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
        QVERIFY2(bench.Connect(ConsoleWithSimulator::Link::Udp, simulatorOptions),
                 qPrintable(bench.failure()));
        auto* record = bench.window().findChild<QAction*>(QStringLiteral("recordScript"));
        record->setChecked(true);
        // The mark for the whole recording. The terminal's channel answer may come before or after
        // the power step's, so its wait looks from here and not from the latest mark.
        const qsizetype start = bench.Log().size();
        QVERIFY(bench.WaitUntilSendable(10000));
        bench.Click(1035, kGatewayPage); // 查询版本
        QVERIFY(bench.WaitForLog(QStringLiteral("版本号:VGW-SIM"), 10000, start));
        QVERIFY(bench.WaitUntilSendable(10000));
        bench.SetText(1058, QStringLiteral("3"), kGatewayPage);
        qsizetype from = bench.Log().size();
        bench.Click(1049, kGatewayPage); // 功率等级/设定
        QVERIFY(bench.WaitForLog(QStringLiteral("基本应答--OK--"), 10000, from));
        // The premise: a terminal's answer arrived while recording.
        QVERIFY(bench.WaitForLog(QStringLiteral("开启上行U包通道的应答"), 20000, start));
        QVERIFY(bench.WaitUntilSendable(10000));
        bench.Click(kAddRow, kCommandBar);
        qobject_cast<QCheckBox*>(bench.Control(11400, kCommandBar))->setChecked(true);
        bench.SetText(11600, QStringLiteral("59 02 00 04 03 06 47"), kCommandBar); // 获取无线属性
        from = bench.Log().size();
        bench.Click(11180, kCommandBar);
        QVERIFY(bench.WaitForLog(QStringLiteral("功率等级:3"), 10000, from));

        bool offered = false;
        AnswerFileDialog(scriptPath, [&] {
            // The file dialog runs its own event loop, and setChecked returns only after it
            // closes. The zero timer is queued first and fires inside that loop, while the dialog
            // is the active modal widget.
            QTimer::singleShot(0, [&] {
                auto* dialog = QApplication::activeModalWidget();
                auto* loose =
                    dialog ? dialog->findChild<QCheckBox*>(QStringLiteral("looseNumbers")) : nullptr;
                // `loose` is set only if `dialog` is, so the second lookup has a dialog to search.
                // The proposed name has to be read before the answer replaces it.
                offered = loose && dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                                       ->text()
                                       .startsWith(QStringLiteral("录制"));
                if (loose)
                    loose->setChecked(looseNumbers);
            });
            record->setChecked(false);
        });
        // Stays false if no dialog appeared, if it had no such box, or if the proposed name did
        // not begin as expected.
        QVERIFY(offered);
    }
    const QString script = ReadAll(scriptPath);
    QStringList found;
    for (const QString& line : script.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("expect ")))
            found << line;
    // The whole list is compared in order, so a fourth expect, taken from some terminal's report,
    // fails as surely as a missing one.
    QCOMPARE(found, expects);

    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(simulatorOptions);
    QVERIFY(port != 0);
    QProcess runner;
    runner.setWorkingDirectory(folder.path());
    runner.start(QStringLiteral(VARNO_RUN),
                 {QStringLiteral("--udp"), QStringLiteral("127.0.0.1:%1").arg(port), scriptPath});
    QVERIFY(runner.waitForFinished(60000));
    QVERIFY2(runner.exitCode() == 0, runner.readAllStandardError().constData());
}

QTEST_MAIN(EndToEndRecordingTest)
#include "tst_e2e_recording.moc"

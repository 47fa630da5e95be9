// A script recorded from the window against the simulator replays with varno-run and passes.
#include "app/MainWindow.h"
#include "support/ConsoleWithSimulator.h"
#include "support/FileDialogAnswer.h"

#include <QAction>
#include <QCheckBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Controls are addressed by page and number together, since a number can occur twice: 1049 is a
// button on this page and a check box of the main window in the traffic test.
constexpr const char* kGatewayPage = "CDialog1";
constexpr const char* kCommandBar = "CDialog5";
constexpr int kAddRow = 1129; // "+"

// A file that cannot be opened reads as empty text, so a script that was not saved fails at the
// first step looked for.
QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class EndToEndRecordingTest : public QObject {
    Q_OBJECT
private slots:
    void recordedScriptReplays();
};

// The first half drives the window and saves the script; the second replays it without the window,
// against a new simulator.
void EndToEndRecordingTest::recordedScriptReplays() {
    QTemporaryDir folder;
    const QString scriptPath = folder.filePath(QStringLiteral("recorded.txt"));
    {
        ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
        QVERIFY2(bench.Connect(ConsoleWithSimulator::Link::Udp, {"--quiet", "--procedure-ms", "300"}),
                 qPrintable(bench.failure()));
        auto* record = bench.window().findChild<QAction*>(QStringLiteral("recordScript"));
        QVERIFY(record);
        // The expect lines looked for below depend on this action being checked from the start.
        QVERIFY(bench.window().findChild<QAction*>(QStringLiteral("recordExpects"))->isChecked());
        // Recording begins before the first click, so that the version query is in the script.
        record->setChecked(true);

        QVERIFY(bench.WaitUntilSendable(10000));
        bench.Click(1035, kGatewayPage); // 查询版本
        QVERIFY(bench.WaitForLog(QStringLiteral("版本号:VGW-SIM"), 10000));
        QVERIFY(bench.WaitUntilSendable(10000));
        bench.SetText(1058, QStringLiteral("3"), kGatewayPage);
        // The power and display commands get the same OK text. Searching from the log's length
        // before the click keeps the earlier answer from satisfying the later wait.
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

        // Stopping the recording brings up a file dialog, so the click on the action runs inside
        // the helper that answers it with scriptPath.
        AnswerFileDialog(scriptPath, [&] { record->setChecked(false); });
    }
    const QString script = ReadAll(scriptPath);
    // Expected answers are stored as regular expressions, so the dots of the version number appear
    // escaped in the script: V1\.0\.3.
    for (const char* step :
         {"press gateway 查询版本\n", "expect 数据应答--OW-- 版本号:VGW-SIM V1\\.0\\.3\n",
          "press gateway 功率等级/设定 功率等级=3\n", "press gateway 开启显示 展示编号=25\n",
          "send-hex 59 02 00 04 03 06 47\n", "功率等级:3"})
        QVERIFY2(script.contains(QString::fromUtf8(step)), qPrintable(script));
    // A wait line with some number must stand directly before the second press; the number depends
    // on timing and is left open.
    QVERIFY2(script.contains(QRegularExpression(QStringLiteral("\nwait \\d+\npress gateway 功率等级"))),
             qPrintable(script));

    // The options repeat those of the recording, so the replay meets a simulator that behaves
    // alike.
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(
        {QStringLiteral("--quiet"), QStringLiteral("--procedure-ms"), QStringLiteral("300")});
    QVERIFY(port != 0);
    QProcess runner;
    // Relative paths used by the runner then end up in the temporary folder.
    runner.setWorkingDirectory(folder.path());
    runner.start(QStringLiteral(VARNO_RUN),
                 {QStringLiteral("--udp"), QStringLiteral("127.0.0.1:%1").arg(port), scriptPath});
    QVERIFY(runner.waitForFinished(60000));
    // Exit code 0 means the replay passed; otherwise the runner's error output becomes the failure
    // message.
    QVERIFY2(runner.exitCode() == 0, runner.readAllStandardError().constData());
}

QTEST_MAIN(EndToEndRecordingTest)
#include "tst_e2e_recording.moc"

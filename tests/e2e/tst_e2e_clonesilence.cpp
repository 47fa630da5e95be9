// A gateway that goes silent in the middle of a clone read: the console keeps asking for the
// same position; the operator closes the port, the read stops with what it got, in a file
// marked unfinished.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "pages/gateway/GatewayPage.h"
#include "session/clone/CloneController.h"
#include "support/ConsoleWithSimulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

using Link = ConsoleWithSimulator::Link;

constexpr const char* kGatewayPage = "CDialog1";
constexpr int kAnsweredFrames = 8; // the simulator's --silent-after
constexpr int kFrameBytes = 32;
constexpr int kFramesPerLine = 16;

void EnterServiceMode(ConsoleWithSimulator& bench) {
    const QStringList code{"5F", "E2", "5F", "E2"}; // the default access code
    for (int i = 0; i < 4; ++i)
        bench.SetText(GatewayPage::kTimeBoxes[i], code[i], kGatewayPage);
    bench.Click(1008, kGatewayPage);
}

QStringList ReadFiles() {
    return QDir(QStringLiteral("log")).entryList({QStringLiteral("档案数据*.txt")}, QDir::Files);
}

// Clone positions in a read file: one line of sixteen frames each.
QList<QByteArray> Positions(const QString& name) {
    QFile file(QStringLiteral("log/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            lines << QByteArray::fromHex(line.trimmed().replace(' ', ""));
    }
    return lines;
}

} // namespace

class EndToEndCloneSilenceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qunsetenv(GatewayPage::kAccessCodeVariable); }
    void silentGatewayLeavesAnUnfinishedFileOnceThePortCloses();
};

void EndToEndCloneSilenceTest::silentGatewayLeavesAnUnfinishedFileOnceThePortCloses() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Serial, {"--quiet", "--silent-after", QString::number(kAnsweredFrames)}),
             qPrintable(bench.failure()));
    EnterServiceMode(bench);
    QVERIFY(bench.WaitUntilSendable());
    SimulatorProcess& simulator = bench.simulator();
    // What the console sent by itself on opening the port counts towards the silence too.
    const int beforeRead = simulator.Count(QRegularExpression(QStringLiteral(" <- ")));
    const int answeredPositions = kAnsweredFrames - beforeRead;
    QVERIFY2(answeredPositions > 0, qPrintable(simulator.output()));

    bench.Click(1018, kGatewayPage); // read
    // The first unanswered request, then the console's repeat of it after its countdown.
    const QRegularExpression unanswered(
        QStringLiteral("<- .*\\| clone read request \\(not answered: silent\\)"));
    QTRY_VERIFY_WITH_TIMEOUT(simulator.Count(unanswered) >= 2, 20000);
    const varno::CloneTransfer& transfer = SessionOf(bench.window()).cloneController().transfer();
    QVERIFY(bench.OnEngine([&] { return transfer.reading(); }));
    QVERIFY(bench.boxes().texts().isEmpty());
    QCOMPARE(simulator.Count(QRegularExpression(QStringLiteral("-> .*\\| clone frame"))),
             answeredPositions * kFramesPerLine);

    bench.Click(1166); // close the port
    const QString stopped =
        QStringLiteral("连接已断开，已读出 %1 行（共 1665 行），读出已停止！").arg(answeredPositions);
    QTRY_COMPARE_WITH_TIMEOUT(bench.boxes().texts().size(), 1, 5000);
    QVERIFY(!bench.OnEngine([&] { return transfer.reading(); }));

    const QStringList files = ReadFiles();
    QCOMPARE(files.size(), 1);
    // The box names the file as it was renamed.
    QCOMPARE(
        bench.boxes().texts().front(),
        stopped + QStringLiteral("\n文件：") +
            QDir::toNativeSeparators(QFileInfo(QStringLiteral("log/") + files.front()).absoluteFilePath()));
    QVERIFY2(QRegularExpression(QStringLiteral("^档案数据\\d{8}-\\d{6}-未完成\\.txt$"))
                 .match(files.front())
                 .hasMatch(),
             qPrintable(files.front()));
    const QList<QByteArray> positions = Positions(files.front());
    QCOMPARE(positions.size(), answeredPositions);
    for (int low = 0; low < answeredPositions; ++low) {
        QCOMPARE(positions[low].size(), kFrameBytes * kFramesPerLine);
        QCOMPARE(int(positions[low][11]), low); // frame 0, byte 11: the low index
    }
    QVERIFY(simulator.Interrupt() == 0);
    QVERIFY(simulator.output().contains(QStringLiteral("unanswered ")));
}

QTEST_MAIN(EndToEndCloneSilenceTest)
#include "tst_e2e_clonesilence.moc"

// The console window reads the simulator's whole clone image into a file over the
// pseudo-terminal, and writes an edited copy of that file back.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "pages/gateway/GatewayPage.h"
#include "session/clone/CloneController.h"
#include "support/ConsoleWithSimulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using Link = ConsoleWithSimulator::Link;

constexpr const char* kGatewayPage = "CDialog1";
constexpr int kPositions = 1665;
constexpr int kFrameBytes = 32;
constexpr int kFramesPerLine = 16;
constexpr int kFirstDataByte = 14; // bytes 14 to 29 of a clone frame are the stored data
constexpr int kDataBytes = 16;
// A whole transfer takes some 35 s. It is waited for as long as it moves on, and given up
// when no position has gone through for longer than the transfer's own retries take.
constexpr int kStandstillMs = 20000;

// Empty once done() holds; else how long the transfer stood still, and where.
QString WaitWhileMoving(const std::function<bool()>& done, const std::function<int()>& position) {
    QElapsedTimer all;
    all.start();
    QElapsedTimer still;
    still.start();
    int last = position();
    while (!done()) {
        QTest::qWait(50);
        if (const int now = position(); now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() > kStandstillMs) {
            return QStringLiteral("no progress for %1 ms at position %2, %3 ms after the start")
                .arg(still.elapsed())
                .arg(now)
                .arg(all.elapsed());
        }
    }
    return {};
}

QByteArray Content(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A clone file's stored data, line by line: what a gateway keeps, without the frames'
// time stamps.
QList<QByteArray> StoredData(const QByteArray& file) {
    QList<QByteArray> lines;
    for (const QByteArray& line : file.split('\n')) {
        const QByteArray bytes = QByteArray::fromHex(line.trimmed().replace(' ', ""));
        if (bytes.size() != kFrameBytes * kFramesPerLine)
            continue;
        QByteArray data;
        for (int k = 0; k < kFramesPerLine; ++k)
            data += bytes.mid(k * kFrameBytes + kFirstDataByte, kDataBytes);
        lines << data;
    }
    return lines;
}

// One data byte of `line` (frame 3, byte 20) changed, as an operator's edit would.
QByteArray EditedCopy(const QByteArray& file, int line) {
    QList<QByteArray> lines = file.split('\n');
    const int at = (3 * kFrameBytes + 20) * 3;
    const int value = lines[line].mid(at, 2).toInt(nullptr, 16);
    lines[line].replace(at, 2, QByteArray::number(value ^ 0xFF, 16).rightJustified(2, '0').toUpper());
    return lines.join('\n');
}

// The simulator's built-in image, as it saves it on exit.
QByteArray GeneratedImage(const QString& path) {
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    if (simulator.StartUdp({"--quiet", "--save-clone", path}) == 0 || simulator.Interrupt() != 0)
        return {};
    return Content(path);
}

void EnterServiceMode(ConsoleWithSimulator& bench) {
    const QStringList code{"5F", "E2", "5F", "E2"}; // the default access code
    for (int i = 0; i < 4; ++i)
        bench.SetText(GatewayPage::kTimeBoxes[i], code[i], kGatewayPage);
    bench.Click(1008, kGatewayPage);
}

} // namespace

class EndToEndCloneTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsTheWholeImageAndWritesAnEditedCopyBack();
    void lineOutsideTheImageIsRefusedAndStopsTheWrite();
};

void EndToEndCloneTest::initTestCase() {
    qunsetenv(GatewayPage::kAccessCodeVariable);
}

void EndToEndCloneTest::readsTheWholeImageAndWritesAnEditedCopyBack() {
    QTemporaryDir files;
    const QList<QByteArray> generated =
        StoredData(GeneratedImage(files.filePath(QStringLiteral("generated.txt"))));
    QCOMPARE(generated.size(), kPositions);

    const QString saved = files.filePath(QStringLiteral("saved.txt"));
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Serial, {"--quiet", "--save-clone", saved}), qPrintable(bench.failure()));
    EnterServiceMode(bench);
    QVERIFY(bench.Control(1018, kGatewayPage)->isVisible());
    SimulatorProcess& simulator = bench.simulator();

    QVERIFY(bench.WaitUntilSendable());
    const varno::CloneTransfer& transfer = SessionOf(bench.window()).cloneController().transfer();
    bench.Click(1018, kGatewayPage); // read
    const QString readStall = WaitWhileMoving(
        [&] { return !bench.boxes().texts().isEmpty(); },
        [&] { return bench.OnEngine([&] { return transfer.high() * 256 + transfer.low(); }); });
    QVERIFY2(readStall.isEmpty(), qPrintable(readStall));
    QCOMPARE(simulator.Count(QRegularExpression(QStringLiteral("<- .*\\| clone read request"))), kPositions);
    const QStringList read =
        QDir(QStringLiteral("log")).entryList({QStringLiteral("档案数据*.txt")}, QDir::Files);
    QCOMPARE(read.size(), 1);
    // The end box names the file written.
    QCOMPARE(bench.boxes().texts(),
             QStringList{QStringLiteral("克隆数据已保存！\n文件：") +
                         QDir::toNativeSeparators(
                             QFileInfo(QStringLiteral("log/") + read.front()).absoluteFilePath())});
    const QByteArray image = Content(QStringLiteral("log/") + read.front());
    QCOMPARE(image.count("\r\r\n"), kPositions);
    QVERIFY(StoredData(image) == generated);

    const QString editedPath = files.filePath(QStringLiteral("edited.txt"));
    const QByteArray edited = EditedCopy(image, 5);
    QVERIFY(Write(editedPath, edited));
    QVERIFY(StoredData(edited) != generated);
    bench.boxes().Clear();
    bench.window().page1().SetCloneSourceChooser([editedPath] { return editedPath; });
    bench.Click(1110, kGatewayPage); // the file to write
    bench.Click(1020, kGatewayPage); // write
    const QString writeStall =
        WaitWhileMoving([&] { return !bench.boxes().texts().isEmpty(); },
                        [&] { return bench.OnEngine([&] { return transfer.linesWritten(); }); });
    QVERIFY2(writeStall.isEmpty(), qPrintable(writeStall));
    QCOMPARE(bench.boxes().texts(), QStringList{QStringLiteral("档案已写入！\n共写入 1665 行")});
    QCOMPARE(simulator.Count(QRegularExpression(QStringLiteral("<- .*\\| clone write"))), kPositions);

    QCOMPARE(simulator.Interrupt(), 0); // saves what was written
    QVERIFY(StoredData(Content(saved)) == StoredData(edited));
}

// The simulator answers a position past its image with --ER--: the write stops there and
// says which line, instead of waiting for good.
void EndToEndCloneTest::lineOutsideTheImageIsRefusedAndStopsTheWrite() {
    QTemporaryDir files;
    const QList<QByteArray> generated =
        GeneratedImage(files.filePath(QStringLiteral("generated.txt"))).split('\n');
    QVERIFY(generated.size() > 2);
    QByteArray outside = generated[1];
    outside.replace(27, 2, "07"); // frame 0, byte 9: high index 7
    const QString source = files.filePath(QStringLiteral("source.txt"));
    QVERIFY(Write(source, generated[0] + '\n' + outside + '\n' + generated[2] + '\n'));

    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Serial, {"--quiet"}), qPrintable(bench.failure()));
    EnterServiceMode(bench);
    QVERIFY(bench.WaitUntilSendable());
    bench.window().page1().SetCloneSourceChooser([source] { return source; });
    bench.Click(1110, kGatewayPage);
    bench.Click(1020, kGatewayPage); // OK to the question about the short file
    const QStringList expected{QStringLiteral("文件只有 3 行（完整为 1665 行），继续写入？"),
                               QStringLiteral("网关拒绝克隆文件第 2 行，写入已停止！")};
    QTRY_COMPARE_WITH_TIMEOUT(bench.boxes().texts(), expected, 10000);
    QTest::qWait(500);
    QCOMPARE(bench.boxes().texts(), expected);
    SimulatorProcess& simulator = bench.simulator();
    QCOMPARE(simulator.Count(QRegularExpression(QStringLiteral("<- .*\\| clone write"))), 2);
    const varno::CloneTransfer& transfer = SessionOf(bench.window()).cloneController().transfer();
    QVERIFY(!bench.OnEngine([&transfer] { return transfer.writing(); }));
}

QTEST_MAIN(EndToEndCloneTest)
#include "tst_e2e_clone.moc"

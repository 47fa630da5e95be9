// varno-diff as a program on records written here: captures and a day's file of the same
// traffic, at other gateway times.
#include "protocol/DownlinkFrame.h"
#include "protocol/capture/PcapngFormat.h"
#include "session/transcript/CodePage.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace varno;
using namespace varno::capture;

namespace {

const Endpoint kConsole{{127, 0, 0, 1}, 3100};
const Endpoint kGateway{{127, 0, 0, 1}, 3101};

// A heartbeat (HO, period 30) stamped with the gateway's time `stamp` and counter `count`.
Bytes Heartbeat(std::uint8_t count, std::uint8_t stamp, std::uint8_t period = 30) {
    Bytes frame(32, 0);
    // The stamp is the lowest byte of a little-endian time: stamp 2 gives 02 91 3A 6B, shown as
    // T=6B3A9102 in the decoded line. 0x48 0x4F is HO in ASCII, and the period follows it.
    const std::uint8_t head[] = {0xED, count, stamp, 0x91, 0x3A, 0x6B, 0x50, 0x48, 0x4F, period};
    std::copy(std::begin(head), std::end(head), frame.begin());
    return frame;
}

void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

} // namespace

// Runs the built program on files written here and judges it by exit code and output: 0 for equal,
// 1 for different, 2 for an error. Capture and DayFile make the inputs, Diff runs the program on
// them.
class DiffTest : public QObject {
    Q_OBJECT
private slots:
    void comparesTheDecodedLines_data();
    void comparesTheDecodedLines();
    void differencesAreListedWithBothPositions();
    void errorsExitWithTwo_data();
    void errorsExitWithTwo();

private:
    QString Capture(const QString& name, const std::vector<Bytes>& frames);
    QString DayFile(const std::vector<Bytes>& frames);
    Outcome Diff(const QStringList& arguments);

    // Removed with its files when the test object goes; a data row that reuses a name overwrites
    // the earlier file.
    QTemporaryDir m_folder;
};

// Writes the frames as UDP records from gateway to console after one file header, each stamped
// 1000 later than the one before, and returns the path. The file is closed when out goes out of
// scope, so the program reads complete contents.
QString DiffTest::Capture(const QString& name, const std::vector<Bytes>& frames) {
    Bytes file = CaptureFileHeader();
    std::uint64_t at = 1'000'000'000;
    for (const Bytes& frame : frames)
        Append(file, UdpRecord(at += 1000, kGateway, kConsole, frame));
    const QString path = m_folder.filePath(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    return path;
}

// Its hex lines after a time and an old decoded text, as the console writes them.
QString DiffTest::DayFile(const std::vector<Bytes>& frames) {
    QString text;
    for (const Bytes& frame : frames)
        text += QStringLiteral("10:00:00.000 旧的解码\r\n10:00:00.000 ") +
                QString::fromLatin1(BytesToHexText(frame)) + QStringLiteral("\r\n");
    const QString path = m_folder.filePath(QStringLiteral("data20270103.txt"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    // The day's file is in the legacy code page, not UTF-8, so the Chinese text has to be
    // converted on the way out.
    out.write(ToLegacyCodePage(text));
    return path;
}

Outcome DiffTest::Diff(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(VARNO_DIFF), arguments);
    process.waitForFinished(30000);
    // A crash gives -1, which no test here expects, rather than whatever exit code is left.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void DiffTest::comparesTheDecodedLines_data() {
    QTest::addColumn<QStringList>("masks");
    QTest::addColumn<std::vector<Bytes>>("second");
    QTest::addColumn<int>("code");
    // Both lists carry other counters and stamps than the first capture made in the test, and
    // slower also changes the second frame's period from 30 to 60.
    const std::vector<Bytes> later{Heartbeat(0x45, 0xB0), Heartbeat(0x46, 0xB1)};
    const std::vector<Bytes> slower{Heartbeat(0x45, 0xB0), Heartbeat(0x46, 0xB1, 60)};
    QTest::newRow("other gateway times are equal") << QStringList{} << later << 0;
    QTest::newRow("another period differs") << QStringList{} << slower << 1;
    // The period appears twice, in the decoded text and as the byte after 50 48 4F (1E against
    // 3C), so one mask alone would leave a difference.
    QTest::newRow("masked period is equal")
        << QStringList{QStringLiteral("--mask"), QStringLiteral("心跳周期\\d+"), QStringLiteral("--mask"),
                       QStringLiteral("50 48 4F [0-9A-F]{2}")}
        << slower << 0;
}

void DiffTest::comparesTheDecodedLines() {
    QFETCH(QStringList, masks);
    QFETCH(std::vector<Bytes>, second);
    QFETCH(int, code);
    const QString a = Capture(QStringLiteral("a.pcapng"), {Heartbeat(0x01, 0xAE), Heartbeat(0x02, 0xAF)});
    const QString b = Capture(QStringLiteral("b.pcapng"), second);
    const Outcome outcome = Diff(masks << a << b);
    QVERIFY2(outcome.code == code, qPrintable(outcome.out + outcome.err));
    QCOMPARE(outcome.out.isEmpty(), code == 0);
}

void DiffTest::differencesAreListedWithBothPositions() {
    const QString a =
        Capture(QStringLiteral("a.pcapng"), {Heartbeat(1, 1), Heartbeat(2, 2), Heartbeat(3, 3, 60)});
    const QString day = DayFile({Heartbeat(1, 1), Heartbeat(3, 3, 60)});
    const Outcome outcome = Diff({a, day});
    QCOMPARE(outcome.code, 1);
    // The capture gives two lines a frame, decoded and hex, so three frames make 6; the day's file
    // has the old text as well, three lines for each of two frames, also 6.
    QVERIFY2(outcome.out.startsWith(QStringLiteral("--- %1\n+++ %2\n@@ -1,6 +1,6 @@\n").arg(a, day)),
             qPrintable(outcome.out));
    // Frame 2 is missing from the day's file, so its decoded line and its hex line are both listed
    // as removed.
    QVERIFY2(
        outcome.out.contains(QStringLiteral("\n-T=6B3A9102.02  心跳指示--HO--心跳周期30 \n-ED 02 02 91 ")),
        qPrintable(outcome.out));
    QVERIFY2(outcome.out.contains(QStringLiteral("\n+旧的解码\n")), qPrintable(outcome.out));
}

void DiffTest::errorsExitWithTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << QStringList{QStringLiteral("/nonexistent/a.pcapng"),
                                            QStringLiteral("/nonexistent/b")}
                             << QStringLiteral("cannot read /nonexistent/a.pcapng");
    QTest::newRow("bad mask") << QStringList{QStringLiteral("--mask"), QStringLiteral("("),
                                             QStringLiteral("a"), QStringLiteral("b")}
                              << QStringLiteral("--mask \"(\"");
    QTest::newRow("one file") << QStringList{QStringLiteral("a")} << QStringLiteral("Usage: varno-diff");
}

void DiffTest::errorsExitWithTwo() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Outcome outcome = Diff(arguments);
    QCOMPARE(outcome.code, 2);
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    // Nothing goes to standard output, so a failed run can't be read as a list of differences.
    QVERIFY(outcome.out.isEmpty());
}

QTEST_GUILESS_MAIN(DiffTest)
#include "tst_diff.moc"

// varno-run's capture and report on paths that are not plain files of its own: devices are
// written into and stay devices, FIFOs are written into, links are followed and stay links,
// a full disk leaves the old file whole. The simulator program is the gateway.
#include "support/FileSizeLimit.h"
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Written to the target before a "full disk" run and compared afterwards, so a run that truncated
// the old file before failing would show up.
const QByteArray kOld = "an earlier run's output";
// The pcapng section header's block type, which reads the same in either byte order, so the check
// holds whatever byte order the capture uses.
const QByteArray kPcapngStart = QByteArray::fromHex("0A0D0D0A");

// Uses lstat, not stat, so a link reports S_IFLNK rather than the type of its target. A path that
// cannot be examined gives 0, which equals none of the types compared below.
mode_t TypeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// A file that cannot be opened reads as empty, which then fails the content checks instead of
// stopping the test here.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// As root the nodes are made in the scratch folder, so a fault never touches /dev.
QString CharDevice(const QString& folder, const QString& name, unsigned minor) {
    const QString path = QDir(folder).filePath(name);
    // Root alone is not enough: mknod may still be refused, for instance in a restricted
    // container, and then the system's own node under /dev is used. On Linux, major 1 holds null
    // as minor 3 and full as minor 7.
    if (::geteuid() == 0 &&
        ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0)
        return path;
    return QStringLiteral("/dev/") + name;
}

} // namespace

class RunOutputPathsTest : public QObject {
    Q_OBJECT
private slots:
    void outputPaths_data();
    void outputPaths();
};

void RunOutputPathsTest::outputPaths_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // on standard error; "@" stands for the path
    QTest::addColumn<bool>("beforeSending");
    for (const QString& option : {QStringLiteral("--pcap"), QStringLiteral("--junit")}) {
        const bool pcap = option == QLatin1String("--pcap");
        // Fills the first two columns and hands back the row, so each call below appends the other
        // three in column order: exit code, message, beforeSending.
        const auto row = [&](const char* kind) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(option), kind) << option << QString::fromLatin1(kind);
        };
        row("null device") << 0 << QString() << false;
        // The last column differs by option: a capture that cannot be written must stop the run
        // before it sends, while a report's failure is only looked for in the finished run's exit
        // code and errors.
        row("full device") << 2 << "cannot write @: No space left on device" << pcap;
        row("link to a null device") << 0 << QString() << false;
        row("link to a file") << 0 << QString() << false;
        row("read FIFO") << 0 << QString() << false;
        row("unread FIFO") << 2 << "cannot write @: no program reads the FIFO" << pcap;
        row("full disk") << 2 << "cannot write @: File too large" << pcap;
    }
}

void RunOutputPathsTest::outputPaths() {
    QFETCH(QString, option);
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, beforeSending);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    const QString folder = runner.Path(QString());
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nexpect 版本号\n"));
    const bool pcap = option == QLatin1String("--pcap");
    QString path = runner.Path(pcap ? QStringLiteral("run.pcapng") : QStringLiteral("run.xml"));
    // Differs from path only in the two link rows. The type checks below look at this one, since
    // path itself is then a link.
    QString real = path; // what the path leads to
    int reader = -1;
    if (kind == QLatin1String("null device")) {
        path = real = CharDevice(folder, QStringLiteral("null"), 3);
    } else if (kind == QLatin1String("full device")) {
        path = real = CharDevice(folder, QStringLiteral("full"), 7);
    } else if (kind == QLatin1String("link to a null device")) {
        real = CharDevice(folder, QStringLiteral("null"), 3);
        QVERIFY(QFile::link(real, path));
    } else if (kind == QLatin1String("link to a file")) {
        real = runner.Path(QStringLiteral("real"));
        // The relative target resolves beside the link. Nothing creates "real" here, so the link
        // dangles until the run writes through it.
        QVERIFY(QFile::link(QStringLiteral("real"), path));
    } else if (kind.endsWith(QLatin1String("FIFO"))) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // O_NONBLOCK lets this open return although no writer exists yet. In the unread row reader
        // stays -1, and the run finds nobody at the other end.
        if (kind == QLatin1String("read FIFO"))
            reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    } else if (kind == QLatin1String("full disk")) {
        // The file is local to this branch, so its destructor flushes and closes it before the
        // size limit below is set.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(kOld);
    }
    const QStringList arguments = Udp(port) << option << path << QStringLiteral("--log-dir")
                                            << runner.Path(QStringLiteral("logs")) << script;
    RunResult result;
    {
        // Only the full disk row sets a limit, and the block ends it before the checks run.
        std::optional<FileSizeLimit> limit;
        if (kind == QLatin1String("full disk"))
            limit.emplace(16);
        result = runner.Run(arguments);
    }
    // Errors must name the path as given on the command line.
    message.replace(QStringLiteral("@"), path);
    if (beforeSending) {
        const QString wrong = StoppedBeforeSending(result, simulator, message);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    } else {
        QCOMPARE(result.exitCode, exitCode);
        // Rows that succeed have an empty message, which any text contains, so for them the exit
        // code is what counts.
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    }

    // A run that wrote a temporary file and renamed it over a device or FIFO would leave a regular
    // file here.
    const mode_t type = TypeOf(real);
    if (kind.contains(QLatin1String("device")))
        QCOMPARE(type, mode_t(S_IFCHR));
    if (kind.startsWith(QLatin1String("link")))
        QCOMPARE(TypeOf(path), mode_t(S_IFLNK));
    if (kind == QLatin1String("link to a file")) {
        const QByteArray written = Read(real);
        QVERIFY(pcap ? written.startsWith(kPcapngStart) : written.contains("<testsuite"));
    }
    if (kind.endsWith(QLatin1String("FIFO")))
        QCOMPARE(type, mode_t(S_IFIFO));
    if (reader >= 0) {
        char buffer[65536];
        // One read after the run has ended is enough: the output waited in the pipe, whose default
        // capacity on Linux is 65536 bytes, the same as the buffer. Zero would mean the run wrote
        // nothing.
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        ::close(reader);
        QVERIFY(n > 0);
        const QByteArray written(buffer, static_cast<int>(n));
        QVERIFY(pcap ? written.startsWith(kPcapngStart) : written.contains("<testsuite"));
    }
    if (kind == QLatin1String("full disk"))
        QCOMPARE(Read(path), kOld);
    // Holds for every row, failed runs included; QDir::Hidden also catches temporary files whose
    // names start with a dot.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(RunOutputPathsTest)
#include "tst_runoutputpaths.moc"

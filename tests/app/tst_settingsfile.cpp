// The console as a process, with its settings file replaced by something that is no file of
// its own: it starts, closes with exit status 0, and leaves that thing as it was.
#include "support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

mode_t TypeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// As root the node is made in the scratch folder, so a fault never touches /dev.
QString NullDevice(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("null"));
    if (::geteuid() == 0 && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        return path;
    return QStringLiteral("/dev/null");
}

bool HasStarted(const QProcess& console) {
    QFile status(QStringLiteral("/proc/%1/status").arg(console.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // The close-on-signal handler is in place once the window is up.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT
private slots:
    void settingsThatAreNoFileStayAsTheyAre_data();
    void settingsThatAreNoFileStayAsTheyAre();
};

void SettingsFileTest::settingsThatAreNoFileStayAsTheyAre_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a null device") << "link";
    QTest::newRow("null device") << "device";
    QTest::newRow("FIFO") << "fifo";
}

void SettingsFileTest::settingsThatAreNoFileStayAsTheyAre() {
    QFETCH(QString, kind);
    const ScratchFolder folder;
    const QString config = folder.path() + QStringLiteral("/config");
    QVERIFY(QDir().mkpath(config + QStringLiteral("/varno")));
    const QString settings = config + QStringLiteral("/varno/varno.conf");
    QString real = settings;
    if (kind == QLatin1String("link")) {
        real = NullDevice(folder.path());
        QVERIFY(QFile::link(real, settings));
    } else if (kind == QLatin1String("device")) {
        if (::geteuid() != 0)
            QSKIP("a device node is made only as root");
        QCOMPARE(::mknod(QFile::encodeName(settings).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    }
    const mode_t before = TypeOf(real);

    QProcess console;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    console.setProcessEnvironment(environment);
    console.setWorkingDirectory(folder.path());
    console.start(QStringLiteral(VARNO_CONSOLE), {});
    QVERIFY(console.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(HasStarted(console), 60000);
    console.terminate();
    QVERIFY(console.waitForFinished(60000));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
    QCOMPARE(TypeOf(real), before);
    if (kind == QLatin1String("link"))
        QCOMPARE(TypeOf(settings), mode_t(S_IFLNK));
    QVERIFY2(console.readAllStandardError().contains("is not a regular file"), "no notice");
}

QTEST_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"

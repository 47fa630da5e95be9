// The command bar's rows and ticks survive SIGTERM: the console as a process closes as its
// close button does and keeps the rows with their ticks; log/param.txt is left as it was.
#include "support/ConsoleProcess.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <csignal>

namespace {

// Starts the real console in a scratch folder prepared with a log/param.txt and a settings file,
// ends it with SIGTERM and compares both files with what is expected. WriteKept and ReadKept are
// the two halves of the settings format: one seeds the rows before the run, the other reads them
// back after it. The order matters, because the settings have to be on disk before the process
// starts and are read again once it has exited. Rows are compared by command and ticks; period and
// description are written but not compared.
struct KeptRow {
    QString command;
    bool hex = false;
    bool timed = false;
    bool operator==(const KeptRow&) const = default;
};
using KeptRowList = QList<KeptRow>;

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure too, so true means the whole content was accepted.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The console's own handler for SIGTERM is in place (SigCgt in /proc/<pid>/status).
void WriteKept(QSettings& settings, const KeptRowList& rows, bool unsaved) {
    settings.beginWriteArray(QStringLiteral("commandbar/rows"), static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("command"), rows[i].command);
        settings.setValue(QStringLiteral("period"), QStringLiteral("1000"));
        settings.setValue(QStringLiteral("description"), QString());
        settings.setValue(QStringLiteral("hex"), rows[i].hex);
        settings.setValue(QStringLiteral("timed"), rows[i].timed);
    }
    settings.endArray();
    // Comes after endArray, since inside the array the key would be stored under the current row's
    // prefix.
    settings.setValue(QStringLiteral("commandbar/unsaved"), unsaved);
}

// Without a stored array the count is 0 and the list comes back empty. The values are listed in
// KeptRow's member order: command, hex, timed.
KeptRowList ReadKept(QSettings& settings) {
    KeptRowList rows;
    const int count = settings.beginReadArray(QStringLiteral("commandbar/rows"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        rows.push_back({settings.value(QStringLiteral("command")).toString(),
                        settings.value(QStringLiteral("hex")).toBool(),
                        settings.value(QStringLiteral("timed")).toBool()});
    }
    settings.endArray();
    return rows;
}

// Two rows of three values, AB, 1000, empty and 0102, 1000, empty, with \r\n\r after each value;
// the 6 in front equals the number of values.
const QByteArray kTwoRows("6\r\n\rAB\r\n\r1000\r\n\r\r\n\r0102\r\n\r1000\r\n\r\r\n\r");

} // namespace

Q_DECLARE_METATYPE(KeptRow)

class RowsSurviveTest : public QObject {
    Q_OBJECT
private slots:
    void sigtermKeepsTheRowsWithTheirTicks_data();
    void sigtermKeepsTheRowsWithTheirTicks();
};

void RowsSurviveTest::sigtermKeepsTheRowsWithTheirTicks_data() {
    QTest::addColumn<KeptRowList>("keptBefore"); // kept by the close before this run, unsaved
    QTest::addColumn<bool>("oldTicks");          // ticks an older console kept by row number
    QTest::addColumn<KeptRowList>("keptAfter");
    QTest::addColumn<bool>("unsavedAfter");
    // The kept rows win over the AB and 0102 in log/param.txt. 5902G0 is not valid hex though its
    // hex tick is set, and it has to come back as typed.
    QTest::newRow("unsaved rows come back and are kept again")
        << KeptRowList{{QStringLiteral("59020004010847"), true, false},
                       {QStringLiteral("CD"), false, true},
                       {QStringLiteral("5902G0"), true, false}}
        << false
        << KeptRowList{{QStringLiteral("59020004010847"), true, false},
                       {QStringLiteral("CD"), false, true},
                       {QStringLiteral("5902G0"), true, false}}
        << true;
    // The third row's tick had no row: it no longer waits for the next row "+" makes.
    QTest::newRow("ticks by row number go to their rows")
        << KeptRowList{} << true
        << KeptRowList{{QStringLiteral("AB"), false, true}, {QStringLiteral("0102"), true, false}} << false;
}

void RowsSurviveTest::sigtermKeepsTheRowsWithTheirTicks() {
    QFETCH(KeptRowList, keptBefore);
    QFETCH(bool, oldTicks);
    QFETCH(KeptRowList, keptAfter);
    QFETCH(bool, unsavedAfter);
    const ScratchFolder folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("log")));
    QVERIFY(Write(QStringLiteral("log/param.txt"), kTwoRows));
    const QString settingsPath = folder.path() + QStringLiteral("/config/varno/varno.conf");
    {
        // The inner scope destroys this object before the console starts, and its destructor
        // writes the pending values to the file.
        QSettings settings(settingsPath, QSettings::IniFormat);
        if (!keptBefore.isEmpty())
            WriteKept(settings, keptBefore, true);
        if (oldTicks) {
            // Indexes count from 0: timed/0 goes to AB and hex/1 to 0102. hex/2 points past the
            // two rows in log/param.txt, and the test expects its key to be gone afterwards.
            settings.setValue(QStringLiteral("commandbar/timed/0"), true);
            settings.setValue(QStringLiteral("commandbar/hex/1"), true);
            settings.setValue(QStringLiteral("commandbar/hex/2"), true);
        }
    }

    QProcess console;
    StartConsole(console, QStringLiteral(VARNO_CONSOLE), folder.path());
    QVERIFY(console.waitForStarted(30000));
    // Until the handler is installed, SIGTERM would end the process by default, with no chance to
    // keep the rows.
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(console.processId(), SIGTERM), 60000);
    ::kill(static_cast<pid_t>(console.processId()), SIGTERM);
    QVERIFY(console.waitForFinished(60000));
    QCOMPARE(console.exitCode(), 0);

    QSettings settings(settingsPath, QSettings::IniFormat);
    QCOMPARE(ReadKept(settings), keptAfter);
    QCOMPARE(settings.value(QStringLiteral("commandbar/unsaved")).toBool(), unsavedAfter);
    QVERIFY(!settings.contains(QStringLiteral("commandbar/hex/2")));
    QCOMPARE(Read(QStringLiteral("log/param.txt")), kTwoRows);
}

QTEST_MAIN(RowsSurviveTest)
#include "tst_rowssurvive.moc"

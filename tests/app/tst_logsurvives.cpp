// The day's log survives an end the console does not choose: the file follows the view
// within about a second (a kill or a lost display loses at most that), and SIGTERM, SIGHUP
// and SIGINT close the console as its close button does.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "session/transcript/CodePage.h"
#include "session/transcript/DailyLog.h"
#include "session/transcript/Transcript.h"
#include "support/ConsoleProcess.h"
#include "support/ScratchFolder.h"
#include "support/WindowFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

QString DayFile() {
    return QStringLiteral("log/") + varno::DailyLog::FileName(QDate::currentDate());
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process has its handler for the signal in place (SigCgt in /proc/<pid>/status).
} // namespace

class LogSurvivesTest : public QObject {
    Q_OBJECT
private slots:
    void linesReachTheDayFileWithoutASave();
    void signalClosesTheConsoleAsItsCloseButtonDoes_data();
    void signalClosesTheConsoleAsItsCloseButtonDoes();
    void signalDuringAStartUpBoxEndsTheConsole_data();
    void signalDuringAStartUpBoxEndsTheConsole();
};

// Nothing saved, no 1000 lines: the text is in the file within about a second, without a
// trailer, and the save later adds only its trailer.
void LogSurvivesTest::linesReachTheDayFileWithoutASave() {
    const WindowFixture fixture;
    MainWindow& window = fixture.window();
    const QString text = QStringLiteral("\r\n网关探测 first\r\nsecond");
    window.AppendToDisplayLog(text);
    QTRY_COMPARE_WITH_TIMEOUT(Read(DayFile()), varno::ToLegacyCodePage(text), 10000);
    window.AppendToDisplayLog(QStringLiteral(" continued"));
    QTRY_COMPARE_WITH_TIMEOUT(Read(DayFile()), varno::ToLegacyCodePage(text + QStringLiteral(" continued")),
                              10000);
    QVERIFY(EngineOf(window).Get([&] { return EngineOf(window).transcript().Save().ok; }));
    const QByteArray saved = Read(DayFile());
    QVERIFY(saved.startsWith(varno::ToLegacyCodePage(text + QStringLiteral(" continued\r\n/*************"))));
    QCOMPARE(saved.count(varno::ToLegacyCodePage(QStringLiteral("保存的时间节点"))), 1);
}

void LogSurvivesTest::signalClosesTheConsoleAsItsCloseButtonDoes_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

// The console as a process: the signal ends it with the day's file saved (trailer) and its
// settings stored, exit status 0.
void LogSurvivesTest::signalClosesTheConsoleAsItsCloseButtonDoes() {
    QFETCH(int, signal);
    const ScratchFolder folder;
    QProcess console;
    StartConsole(console, QStringLiteral(VARNO_CONSOLE), folder.path());
    QVERIFY(console.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(console.processId(), signal), 60000);

    ::kill(static_cast<pid_t>(console.processId()), signal);
    QVERIFY(console.waitForFinished(60000));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
    QCOMPARE(Read(DayFile()).count(varno::ToLegacyCodePage(QStringLiteral("保存的时间节点"))), 1);
    const QByteArray settings = Read(folder.path() + QStringLiteral("/config/varno/varno.conf"));
    QVERIFY2(settings.contains("localPort=3100"), settings.constData());
}

void LogSurvivesTest::signalDuringAStartUpBoxEndsTheConsole_data() {
    QTest::addColumn<bool>("boxShown");
    QTest::newRow("as soon as the handler is in place") << false;
    QTest::newRow("while the box is open") << true;
}

// A log/param.txt over 1 MB opens a box before the window is there: a SIGTERM meanwhile once
// waited for the box to be answered. Now the box is answered for the operator and the console
// closes as its close button does, leaving the parameter file as it was.
void LogSurvivesTest::signalDuringAStartUpBoxEndsTheConsole() {
    QFETCH(bool, boxShown);
    const ScratchFolder folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("log")));
    const QByteArray params = "3\r\n\r" + QByteArray(1100 * 1024, 'A') + "\r\n\r1000\r\n\r\r\n\r";
    {
        QFile file(folder.path() + QStringLiteral("/log/param.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(params), params.size());
    }
    QProcess console;
    StartConsole(console, QStringLiteral(VARNO_CONSOLE), folder.path());
    QVERIFY(console.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(console.processId(), SIGTERM), 60000);
    // The offscreen platform notes each window it shows; the first one is the box.
    QByteArray errors;
    if (boxShown)
        QTRY_VERIFY_WITH_TIMEOUT((errors += console.readAllStandardError()).contains("propagateSizeHints"),
                                 60000);

    ::kill(static_cast<pid_t>(console.processId()), SIGTERM);
    QVERIFY2(console.waitForFinished(10000), "the signal waits for the box");
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
    QCOMPARE(Read(folder.path() + QStringLiteral("/log/param.txt")), params);
    const QByteArray settings = Read(folder.path() + QStringLiteral("/config/varno/varno.conf"));
    QVERIFY2(settings.contains("localPort=3100"), settings.constData());
}

QTEST_MAIN(LogSurvivesTest)
#include "tst_logsurvives.moc"

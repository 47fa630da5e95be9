// varno-run: a gateway test script through the console engine, without a window.
#include "JUnitReport.h"
#include "RunOptions.h"
#include "RunOutput.h"
#include "Script.h"
#include "ScriptRun.h"
#include "StopSignal.h"
#include "TerminalPage.h"

#include "protocol/gateway/GatewayCommands.h"
#include "session/ConsoleSession.h"
#include "session/Link.h"
#include "session/LogFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cstdio>

using namespace varno::runner;

namespace {

// Writes to stderr under the program's name. The newline is added here, so callers pass the bare
// text.
void Complain(const QString& text) {
    std::fputs(("varno-run: " + text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// Script errors end the run before the link is opened, so nothing is ever sent.
std::optional<Script> LoadScript(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Complain(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    Script script = ParseScript(QString::fromUtf8(file.readAll()));
    // The errors are all printed before the script is refused, so one attempt shows everything
    // there is to correct.
    for (const QString& error : script.errors)
        Complain(QStringLiteral("%1: %2").arg(path, error));
    if (!script.errors.isEmpty())
        return std::nullopt;
    return script;
}

// A serial device wins over the UDP options: when one is given, the UDP host and port are ignored.
// In both branches the destination is set before the link is opened. A failure is explained here,
// so the caller just has to return its error code.
bool OpenLink(ConsoleSession& session, const RunOptions& options) {
    if (!options.serialDevice.isEmpty()) {
        // The link check wants a remote port even over serial, as the window's box always has one.
        session.SetDestination(QString(), QStringLiteral("3100"));
        if (session.OpenSerial(options.serialDevice))
            return true;
        Complain(
            QStringLiteral("cannot open %1: %2").arg(options.serialDevice, session.serialLink().lastError()));
        return false;
    }
    session.SetDestination(options.udpHost, options.udpPort);
    if (session.ConnectUdp(options.localPort))
        return true;
    Complain(QStringLiteral("cannot listen on local port %1").arg(options.localPort));
    return false;
}

// Started before the link opens, so that the serial link's opening query is recorded too.
bool StartCapture(ConsoleSession& session, const RunOptions& options) {
    if (options.pcapFile.isEmpty())
        return true;
    QString error;
    if (session.StartCapture(options.pcapFile, &error))
        return true;
    Complain(QStringLiteral("cannot write %1: %2").arg(options.pcapFile, error));
    return false;
}

// One line per button: page, id, readable name, and the caption where it names the button too.
void PrintButtons() {
    // Buttons that need service mode are left out here, as they are in the terminal pages' loop
    // below.
    for (const varno::gateway::CommandRow& row : varno::gateway::CommandRows())
        if (!GatewayPage::ServiceModeOnly(row.button))
            std::printf("gateway %d %s\n", row.button, GatewayPage::AliasOf(row.button).c_str());
    for (const varno::terminal::PageTable* table : TerminalPage::Tables()) {
        const std::string page(table->name);
        for (const varno::terminal::ButtonSpec& button : table->buttons) {
            if (table->ServiceModeOnly(button.id))
                continue;
            std::string line = page + " " + std::to_string(button.id) + " " + TerminalPage::AliasOf(button);
            if (const auto caption = TerminalPage::CaptionAlias(*table, button))
                line += " " + *caption;
            std::printf("%s\n", line.c_str());
        }
    }
}

} // namespace

// Anything that stops the run before the event loop returns its code directly. Once the loop runs,
// the exit code is the one the script run finishes with.
int main(int argc, char** argv) {
    // The application object comes first: arguments() reads from it, and the notifier and signals
    // below are served by its event loop.
    QCoreApplication app(argc, argv);
    // The result holds one of four things: a usage request, a button list request, an error text
    // or the options. The first three return below, which is what makes the plain std::get for the
    // options valid.
    const auto parsed = ParseRunOptions(app.arguments());
    if (std::holds_alternative<Usage>(parsed)) {
        std::fputs(UsageText(), stdout);
        return ScriptRun::kPassed;
    }
    if (std::holds_alternative<ButtonList>(parsed)) {
        PrintButtons();
        return ScriptRun::kPassed;
    }
    if (const QString* error = std::get_if<QString>(&parsed)) {
        Complain(*error);
        std::fputs(UsageText(), stderr);
        return ScriptRun::kError;
    }
    // This refers into `parsed`, which lives until main returns, so the lambdas below may capture
    // it by reference.
    const RunOptions& options = std::get<RunOptions>(parsed);
    const std::optional<Script> script = LoadScript(options.script);
    if (!script)
        return ScriptRun::kError;

    ConsoleSession session;
    RunOutput output;
    // Declared after the session, script and output it is built from, so it is destroyed before
    // them.
    ScriptRun run(session, *script, output);
    const int stopFd = varno::sim::InstallStopSignal();
    // The notifier turns the signal's byte in the pipe into an ordinary event, so Interrupt runs
    // from the Qt loop and not inside a signal handler, where hardly any call is allowed.
    QSocketNotifier stop(stopFd, QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &run, &ScriptRun::Interrupt);
    QObject::connect(&session.serialLink(), &varno::Link::gone, &run,
                     [&run] { run.EndWithError(QStringLiteral("the serial device went away")); });
    QObject::connect(&session, &ConsoleSession::captureFailed, &run, [&run, &options](const QString& reason) {
        run.EndWithError(QStringLiteral("cannot write %1: %2").arg(options.pcapFile, reason));
    });
    // The code carried by `finished` goes to QCoreApplication::exit and comes back as the result
    // of app.exec() below.
    QObject::connect(&run, &ScriptRun::finished, &app, &QCoreApplication::exit);

    // The order counts: if the capture cannot be started, the || stops there and the link is not
    // opened at all.
    if (!StartCapture(session, options) || !OpenLink(session, options))
        return ScriptRun::kError;
    // Started once the link is open and read when the JUnit report is written, so the reported
    // time leaves out parsing and opening but includes saving the day's log.
    QElapsedTimer clock;
    clock.start();
    run.Start();
    const int code = app.exec();
    session.StopCapture();

    if (!run.failure().isEmpty())
        Complain(run.failure());
    const varno::DailyLog::SaveResult saved =
        output.Save(options.logDir.isEmpty() ? varno::LogFolderPath() : options.logDir);
    // A log or report that cannot be written is complained about, but the exit code stays the
    // script's own result.
    if (!saved.ok)
        Complain(QStringLiteral("cannot write the day's log %1: %2").arg(saved.file, saved.error));
    // The script's file name without its last extension goes into the report:
    // "tests/boot.smoke.txt" gives "boot.smoke".
    if (!options.junitFile.isEmpty() &&
        !WriteJUnit(options.junitFile, QFileInfo(options.script).completeBaseName(), run.outcomes(),
                    run.failure(), clock.elapsed()))
        Complain(QStringLiteral("cannot write %1").arg(options.junitFile));
    return code;
}

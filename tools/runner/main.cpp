// varno-run: a gateway test script through the console engine, without a window.
#include "ButtonList.h"
#include "JUnitReport.h"
#include "OutputFiles.h"
#include "RunOptions.h"
#include "Script.h"
#include "ShownText.h"
#include "StopSignal.h"
#include "TargetRun.h"

#include "session/LegacyText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

using namespace varno::runner;

namespace {

void Complain(const QString& text) {
    const QByteArray bytes = ("varno-run: " + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

// Script errors end the run before the link is opened, so nothing is ever sent.
std::optional<Script> LoadScript(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Complain(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    Script script = ParseScript(QString::fromUtf8(file.readAll()));
    for (const QString& error : script.errors)
        Complain(QStringLiteral("%1: %2").arg(path, EscapeControls(error)));
    if (!script.errors.isEmpty())
        return std::nullopt;
    return script;
}

// Every output is checked before the link opens: a report that cannot be written is found
// before anything is sent. Only the log folder itself is made, never a parent.
bool CheckOutputs(const RunOptions& options) {
    QStringList errors;
    for (const QString& file : {options.junitFile, options.pcapFile})
        if (!file.isEmpty())
            if (const QString why = WhyNotWritable(file); !why.isEmpty())
                errors << QStringLiteral("cannot write %1: %2").arg(file, why);
    const QString logDir = options.logDir.isEmpty() ? varno::LogFolderPath() : options.logDir;
    if (const QString why = PrepareFolder(logDir); !why.isEmpty())
        errors << QStringLiteral("cannot write the day's log into %1: %2").arg(logDir, why);
    for (const QString& error : errors)
        Complain(error);
    return errors.isEmpty();
}

int SignalOf(int stopFd) {
    char byte = 0;
    return ::read(stopFd, &byte, 1) == 1 ? static_cast<unsigned char>(byte) : SIGINT;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto parsed = ParseRunOptions(app.arguments());
    if (std::holds_alternative<Usage>(parsed)) {
        std::fputs(UsageText(), stdout);
        return ScriptRun::kPassed;
    }
    if (std::holds_alternative<VersionRequest>(parsed)) {
        std::puts("varno-run " VARNO_VERSION);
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
    const RunOptions& options = std::get<RunOptions>(parsed);
    const std::optional<Script> script = LoadScript(options.script);
    if (!script || !CheckOutputs(options))
        return ScriptRun::kError;

    TargetSetup setup;
    setup.name =
        options.serialDevice.isEmpty() ? options.udpHost + u':' + options.udpPort : options.serialDevice;
    setup.udpHost = options.udpHost;
    setup.udpPort = options.udpPort;
    setup.localPort = options.localPort;
    setup.serialDevice = options.serialDevice;
    setup.logDir = options.logDir.isEmpty() ? varno::LogFolderPath() : options.logDir;
    setup.pcapFile = options.pcapFile;
    TargetRun target(setup, *script);

    const int stopFd = varno::sim::InstallStopSignal();
    QSocketNotifier stop(stopFd, QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &target,
                     [&target, stopFd] { target.Interrupt(SignalOf(stopFd)); });
    QObject::connect(&target, &TargetRun::finished, &app, [&app] { app.exit(); });

    if (!target.Open()) {
        for (const QString& error : target.errors())
            Complain(error);
        return ScriptRun::kError;
    }
    target.Start();
    app.exec();
    target.Close();

    int code = target.run().exitCode();
    if (!target.run().failure().isEmpty())
        Complain(target.run().failure());
    for (const QString& notice : target.notices())
        Complain(notice);
    QStringList errors = target.errors();
    if (!options.junitFile.isEmpty()) {
        const SuiteResult suite{QFileInfo(options.script).completeBaseName(), &target.run().outcomes(),
                                target.run().failure(), target.elapsedMs()};
        if (const QString why = WriteJUnit(options.junitFile, {suite}); !why.isEmpty())
            errors << QStringLiteral("cannot write %1: %2").arg(options.junitFile, why);
    }
    for (const QString& error : errors)
        Complain(error);
    if (!errors.isEmpty())
        code = std::max(code, static_cast<int>(ScriptRun::kError));
    return code;
}

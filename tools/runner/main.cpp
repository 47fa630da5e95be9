// varno-run: a gateway test script through the console engine, without a window.
#include "ButtonList.h"
#include "JUnitReport.h"
#include "RunOptions.h"
#include "RunPlan.h"
#include "Script.h"
#include "ShownText.h"
#include "TargetRun.h"

#include "platform/StopSignal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

using namespace varno::runner;

namespace {

void Complain(const QString& text) {
    const QByteArray bytes = ("varno-run: " + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

std::optional<QString> ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Complain(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

// Script errors end the run before the link is opened, so nothing is ever sent.
std::optional<Script> LoadScript(const RunOptions& options) {
    const std::optional<QString> text = ReadText(options.script);
    if (!text)
        return std::nullopt;
    Script script = ParseScript(*text, options.script, options.defines);
    for (const QString& error : script.errors)
        Complain(QStringLiteral("%1: %2").arg(options.script, EscapeControls(error)));
    if (!script.errors.isEmpty())
        return std::nullopt;
    return script;
}

bool AddTargetsFile(RunOptions& options) {
    QString text;
    if (!options.targetsFile.isEmpty()) {
        const std::optional<QString> read = ReadText(options.targetsFile);
        if (!read)
            return false;
        text = *read;
    }
    const QString error = CompleteTargets(options, text);
    if (!error.isEmpty())
        Complain(error);
    return error.isEmpty();
}

QString Seconds(qint64 ms) {
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 3);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto parsed = ParseRunOptions(app.arguments());
    if (std::holds_alternative<Usage>(parsed)) {
        std::fputs(UsageText(), stdout);
        return ScriptRun::kPassed;
    }
    if (std::holds_alternative<VersionRequest>(parsed)) {
        std::puts("varno-run " VARNO_VERSION);
        return ScriptRun::kPassed;
    }
    if (const ButtonList* list = std::get_if<ButtonList>(&parsed))
        return PrintButtons(list->page) ? ScriptRun::kPassed : ScriptRun::kError;
    if (const QString* error = std::get_if<QString>(&parsed)) {
        Complain(*error);
        std::fputs(UsageText(), stderr);
        return ScriptRun::kError;
    }
    RunOptions& options = std::get<RunOptions>(parsed);
    if (!AddTargetsFile(options))
        return ScriptRun::kError;
    const std::optional<Script> script = LoadScript(options);
    if (!script)
        return ScriptRun::kError;
    const std::vector<TargetSetup> setups = PlanTargets(options);
    const QStringList unwritable = PrepareOutputs(options, setups);
    for (const QString& error : unwritable)
        Complain(error);
    if (!unwritable.isEmpty())
        return ScriptRun::kError;

    std::vector<std::unique_ptr<TargetRun>> targets;
    for (const TargetSetup& setup : setups)
        targets.push_back(std::make_unique<TargetRun>(setup, *script));
    varno::platform::SignalWatch stopSignals(varno::platform::SignalWatch::Kind::Stop);
    QSocketNotifier stop(stopSignals.waitable(), QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [&targets, &stopSignals] {
        const int taken = stopSignals.Take();
        const int signal = taken != 0 ? taken : SIGINT;
        for (const auto& target : targets)
            target->Interrupt(signal);
    });
    std::size_t running = targets.size();
    for (const auto& target : targets) {
        QObject::connect(target.get(), &TargetRun::finished, &app, [&app, &running] {
            if (--running == 0)
                app.exit();
        });
        if (target->Open())
            continue;
        for (const auto& opened : targets)
            for (const QString& error : opened->errors())
                Complain(error);
        return ScriptRun::kError;
    }
    QElapsedTimer clock;
    clock.start();
    for (const auto& target : targets)
        target->Start();
    app.exec();

    int code = ScriptRun::kPassed;
    QStringList errors;
    std::vector<SuiteResult> suites;
    int failedTargets = 0;
    for (const auto& target : targets) {
        target->Close();
        const ScriptRun& run = target->run();
        const QString prefix = targets.size() > 1 ? target->setup().name + QStringLiteral(": ") : QString();
        if (!run.failure().isEmpty())
            Complain(prefix + run.failure());
        for (const QString& notice : target->notices())
            Complain(prefix + notice);
        errors << target->errors();
        target->Report(run.exitCode() == ScriptRun::kPassed
                           ? QStringLiteral("PASS %1 steps, %2 checks in %3 s")
                                 .arg(run.stepsRun())
                                 .arg(run.checksPassed())
                                 .arg(Seconds(target->elapsedMs()))
                           : QStringLiteral("FAIL at ") + run.failure().section(u'\n', 0, 0));
        failedTargets += run.exitCode() == ScriptRun::kPassed ? 0 : 1;
        code = std::max(code, run.exitCode());
        const QString suiteName =
            targets.size() > 1 ? target->setup().name : QFileInfo(options.script).completeBaseName();
        suites.push_back({suiteName, &run.outcomes(), run.failure(), target->elapsedMs()});
    }
    if (!options.junitFile.isEmpty())
        if (const QString why = WriteJUnit(options.junitFile, suites); !why.isEmpty())
            errors << QStringLiteral("cannot write %1: %2").arg(options.junitFile, why);
    for (const QString& error : errors)
        Complain(error);
    if (!errors.isEmpty())
        code = std::max(code, static_cast<int>(ScriptRun::kError));
    if (targets.size() > 1)
        std::printf(
            "%s\n",
            failedTargets == 0
                ? qPrintable(QStringLiteral("PASS %1 targets in %2 s")
                                 .arg(targets.size())
                                 .arg(Seconds(clock.elapsed())))
                : qPrintable(QStringLiteral("FAIL %1 of %2 targets").arg(failedTargets).arg(targets.size())));
    return code;
}

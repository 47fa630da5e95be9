// varno-run: a gateway test script through the console engine, without a window.
#include "AnswerReport.h"
#include "ButtonList.h"
#include "ResultsDatabase.h"
#include "RunOptions.h"
#include "RunPlan.h"
#include "RunReports.h"
#include "Script.h"
#include "ScriptLimits.h"
#include "session/transcript/ShownText.h"
#include "TargetRun.h"
#include "TextFile.h"

#include "session/traffic/TransactionWatch.h"

#include "platform/StopSignal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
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

std::optional<QByteArray> ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Complain(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return file.read(kMostFileBytes);
}

std::optional<QString> ReadText(const QString& path) {
    QString why;
    std::optional<QString> text = ReadTextFile(path, kMostFileBytes, &why);
    if (!text)
        Complain(QStringLiteral("cannot read %1: %2").arg(path, why));
    return text;
}

StationInfo StationOf(const RunOptions& options) {
    const QByteArray script = ReadBytes(options.script).value_or(QByteArray());
    return {options.station,
            options.operatorName,
            options.script,
            QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Sha1).toHex()),
            QStringLiteral(VARNO_VERSION),
            QHostInfo::localHostName()};
}

// ${DUT} and ${STATION} are the target's own, so each target reads the script with its values.
// Script errors end the run before the link is opened, so nothing is ever sent.
std::optional<std::vector<Script>> LoadScripts(const RunOptions& options,
                                               const std::vector<TargetSetup>& setups) {
    const std::optional<QString> text = ReadText(options.script);
    if (!text)
        return std::nullopt;
    std::vector<Script> scripts;
    QStringList errors;
    for (const TargetSetup& setup : setups) {
        QMap<QString, QString> defines = options.defines;
        if (!setup.dut.isEmpty())
            defines[QStringLiteral("DUT")] = setup.dut;
        if (!options.station.isEmpty())
            defines[QStringLiteral("STATION")] = options.station;
        scripts.push_back(ParseScript(*text, options.script, defines, options.busyWaitMs));
        for (const QString& error : scripts.back().errors)
            if (!errors.contains(error))
                errors << error;
    }
    for (const QString& error : errors)
        Complain(QStringLiteral("%1: %2").arg(options.script, varno::EscapeControls(error)));
    if (!errors.isEmpty())
        return std::nullopt;
    return scripts;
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

int PrintHistory(const HistoryRequest& request) {
    ResultsDatabase database;
    QString text;
    QString why = database.Open(request.results, ResultsDatabase::Use::Read);
    if (why.isEmpty())
        why = database.History(request.dut, &text);
    if (!why.isEmpty()) {
        Complain(QStringLiteral("cannot read the results in %1: %2")
                     .arg(ResultsDatabase::Shown(request.results), why));
        return ScriptRun::kError;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    return ScriptRun::kPassed;
}

// ", 3 measured (1 marginal)", or nothing for a script that measures nothing.
QString MeasuredCount(const std::vector<MeasurementOutcome>& measurements) {
    if (measurements.empty())
        return {};
    const auto marginal =
        std::count_if(measurements.begin(), measurements.end(), [](const MeasurementOutcome& m) {
            return m.measured.outcome == Measured::Outcome::Marginal;
        });
    return QStringLiteral(", %1 measured (%2 marginal)").arg(measurements.size()).arg(marginal);
}

// ", flaky: line 3 passed on attempt 2", or nothing when no retry was needed.
QString FlakyNote(const std::vector<FlakyBlock>& flaky) {
    QStringList blocks;
    for (const FlakyBlock& block : flaky)
        blocks << QStringLiteral("%1 passed on attempt %2").arg(block.retry->where).arg(block.attempt);
    return blocks.isEmpty() ? QString() : QStringLiteral(", flaky: ") + blocks.join(QStringLiteral(", "));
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
    if (const HistoryRequest* history = std::get_if<HistoryRequest>(&parsed))
        return PrintHistory(*history);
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
    const std::vector<TargetSetup> setups = PlanTargets(options);
    const std::optional<std::vector<Script>> scripts = LoadScripts(options, setups);
    if (!scripts)
        return ScriptRun::kError;
    const QStringList unwritable = PrepareOutputs(options, setups);
    for (const QString& error : unwritable)
        Complain(error);
    if (!unwritable.isEmpty())
        return ScriptRun::kError;
    ResultsDatabase database;
    if (!options.results.isEmpty())
        if (const QString why = database.Open(options.results); !why.isEmpty()) {
            Complain(QStringLiteral("cannot write the results into %1: %2")
                         .arg(ResultsDatabase::Shown(options.results), why));
            return ScriptRun::kError;
        }

    std::vector<std::unique_ptr<TargetRun>> targets;
    for (std::size_t i = 0; i < setups.size(); ++i)
        targets.push_back(std::make_unique<TargetRun>(setups[i], (*scripts)[i]));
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
    RunReport report{StationOf(options), {}};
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
        for (const MeasurementOutcome& measurement : run.measurements())
            target->Report(QStringLiteral("measured ") +
                           Described(measurement.step->measure, measurement.measured));
        const varno::transactions::TransactionTracker& answers = target->session().transactions().tracker();
        target->Report(AnswerSummaryLine(answers));
        target->Report(run.exitCode() == ScriptRun::kPassed
                           ? QStringLiteral("PASS %1 steps, %2 checks%3 in %4 s%5")
                                 .arg(run.stepsRun())
                                 .arg(run.checksPassed())
                                 .arg(MeasuredCount(run.measurements()))
                                 .arg(Seconds(target->elapsedMs()))
                                 .arg(FlakyNote(run.flakyBlocks()))
                           : QStringLiteral("FAIL at ") + run.failure().section(u'\n', 0, 0));
        failedTargets += run.exitCode() == ScriptRun::kPassed ? 0 : 1;
        code = std::max(code, run.exitCode());
        report.targets.push_back({target->setup().name, target->setup().dut, target->setup().slot,
                                  target->startMillis(), target->endMillis(), &run,
                                  AnswerProperties(answers)});
    }
    errors << WriteRunReports(options, report, setups);
    if (!options.results.isEmpty())
        if (const QString why = database.Append(report); !why.isEmpty())
            errors << QStringLiteral("cannot write the results into %1: %2")
                          .arg(ResultsDatabase::Shown(options.results), why);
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

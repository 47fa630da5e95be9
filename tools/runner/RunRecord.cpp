#include "RunRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace varno::runner {

namespace {

QJsonValue OrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonArray Steps(const TargetReport& target) {
    QJsonArray steps;
    for (const StepTrace& trace : target.run->trace())
        steps.append(QJsonObject{
            {QStringLiteral("where"), trace.step->where},
            {QStringLiteral("step"), trace.step->source},
            {QStringLiteral("start_time_millis"), target.startMillis + trace.startMs},
            {QStringLiteral("end_time_millis"), target.startMillis + trace.startMs + trace.elapsedMs},
            {QStringLiteral("outcome"), StateName(trace.state)}});
    return steps;
}

QJsonArray Measurements(const TargetReport& target) {
    QJsonArray measurements;
    for (const MeasurementOutcome& m : target.run->measurements()) {
        const MeasureRule& rule = m.step->measure;
        measurements.append(
            QJsonObject{{QStringLiteral("name"), rule.name},
                        {QStringLiteral("where"), m.step->where},
                        {QStringLiteral("measured_value"), m.measured.value},
                        {QStringLiteral("validators"), QJsonArray::fromStringList(ValidatorList(rule))},
                        {QStringLiteral("units"), OrNull(rule.unit)},
                        {QStringLiteral("outcome"), MeasuredName(m.measured.outcome)}});
    }
    return measurements;
}

QJsonArray Flaky(const ScriptRun& run) {
    QJsonArray blocks;
    for (const FlakyBlock& block : run.flakyBlocks())
        blocks.append(QJsonObject{{QStringLiteral("where"), block.retry->where},
                                  {QStringLiteral("passed_on_attempt"), block.attempt},
                                  {QStringLiteral("failures"), QJsonArray::fromStringList(block.failures)}});
    return blocks;
}

QJsonValue Failure(const ScriptRun& run) {
    if (run.failure().isEmpty())
        return QJsonValue();
    const FailureText text = SplitFailure(run.failure());
    return QJsonObject{{QStringLiteral("message"), text.message},
                       {QStringLiteral("context"), QJsonArray::fromStringList(text.context)}};
}

} // namespace

QByteArray RunRecordJson(const StationInfo& station, const TargetReport& target) {
    const ScriptRun& run = *target.run;
    const QJsonObject record{
        {QStringLiteral("dut_id"), OrNull(target.dut)},
        {QStringLiteral("station_id"), OrNull(station.station)},
        {QStringLiteral("operator"), OrNull(station.operatorName)},
        {QStringLiteral("target"), target.name},
        {QStringLiteral("slot"), OrNull(target.slot)},
        {QStringLiteral("hostname"), station.hostname},
        {QStringLiteral("script"), station.script},
        {QStringLiteral("script_sha1"), station.scriptSha1},
        {QStringLiteral("console_version"), station.version},
        {QStringLiteral("start_time_millis"), target.startMillis},
        {QStringLiteral("end_time_millis"), target.endMillis},
        {QStringLiteral("outcome"), OutcomeName(run.exitCode())},
        {QStringLiteral("flaky"), !run.flakyBlocks().empty()},
        {QStringLiteral("steps"), Steps(target)},
        {QStringLiteral("measurements"), Measurements(target)},
        {QStringLiteral("retries"), Flaky(run)},
        {QStringLiteral("failure"), Failure(run)},
    };
    return QJsonDocument(record).toJson(QJsonDocument::Indented);
}

} // namespace varno::runner

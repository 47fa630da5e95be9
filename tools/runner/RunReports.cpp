#include "RunReports.h"

#include "session/OutputFile.h"

#include "HtmlReport.h"
#include "JUnitReport.h"
#include "OutputFiles.h"
#include "RunRecord.h"

#include <QDateTime>
#include <QFileInfo>

namespace varno::runner {

namespace {

// As JUnit's schema has it: local time, no zone.
const QString kJUnitTime = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");

std::vector<std::pair<QString, QString>> Properties(const StationInfo& station, const TargetReport& target) {
    std::vector<std::pair<QString, QString>> properties{{QStringLiteral("station_id"), station.station},
                                                        {QStringLiteral("dut_id"), target.dut},
                                                        {QStringLiteral("operator"), station.operatorName},
                                                        {QStringLiteral("script_sha1"), station.scriptSha1},
                                                        {QStringLiteral("console_version"), station.version}};
    properties.insert(properties.end(), target.answerProperties.begin(), target.answerProperties.end());
    return properties;
}

QString WriteJUnitReport(const QString& path, const RunReport& report) {
    const bool several = report.targets.size() > 1;
    std::vector<SuiteResult> suites;
    for (const TargetReport& target : report.targets) {
        const ScriptRun& run = *target.run;
        suites.push_back({several ? target.name : QFileInfo(report.station.script).completeBaseName(),
                          &run.outcomes(), run.failure(), target.endMillis - target.startMillis,
                          QDateTime::fromMSecsSinceEpoch(target.startMillis).toString(kJUnitTime),
                          report.station.hostname, Properties(report.station, target)});
    }
    return WriteJUnit(path, suites);
}

} // namespace

QStringList WriteRunReports(const RunOptions& options, const RunReport& report,
                            const std::vector<TargetSetup>& setups) {
    QStringList errors;
    auto note = [&errors](const QString& path, const QString& why) {
        if (!why.isEmpty())
            errors << QStringLiteral("cannot write %1: %2").arg(path, why);
    };
    if (!options.junitFile.isEmpty())
        note(options.junitFile, WriteJUnitReport(options.junitFile, report));
    for (std::size_t i = 0; i < setups.size() && i < report.targets.size(); ++i)
        if (!setups[i].recordFile.isEmpty())
            note(setups[i].recordFile,
                 varno::WriteOutputFile(setups[i].recordFile,
                                        RunRecordJson(report.station, report.targets[i])));
    if (!options.htmlFile.isEmpty())
        note(options.htmlFile, varno::WriteOutputFile(options.htmlFile, HtmlReport(report)));
    return errors;
}

} // namespace varno::runner

#pragma once

#include "ScriptRun.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace varno::runner {

// What every report of a run names: the station, the script and this program.
struct StationInfo {
    QString station;
    QString operatorName;
    QString script;     // as given
    QString scriptSha1; // of the script file's bytes
    QString version;    // of varno-run
    QString hostname;
};

// One target's run, for the reports and the results database.
struct TargetReport {
    QString name; // HOST:PORT or the device
    QString dut;
    QString slot;
    qint64 startMillis = 0; // since the epoch
    qint64 endMillis = 0;
    const ScriptRun* run = nullptr;
    std::vector<std::pair<QString, QString>> answerProperties; // the answers' figures, for JUnit
};

struct RunReport {
    StationInfo station;
    std::vector<TargetReport> targets;
};

// PASS, FAIL, ERROR or ABORTED (a stop signal), from the run's exit status.
QString OutcomeName(int exitCode);
// PASS, FAIL, ERROR or SKIPPED.
QString StateName(StepOutcome::State state);
// PASS, MARGINAL or FAIL.
QString MeasuredName(Measured::Outcome outcome);
// A failure's first line and the lines that arrived before it, each apart.
struct FailureText {
    QString message;
    QStringList context;
};
FailureText SplitFailure(const QString& failure);
// Local time with milliseconds, 2027-01-03 17:32:40.123.
QString LocalTime(qint64 millis);

} // namespace varno::runner

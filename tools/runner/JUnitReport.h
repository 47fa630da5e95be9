#pragma once

#include "ScriptRun.h"

#include <QString>

#include <utility>
#include <vector>

namespace varno::runner {

// One target's run: a test suite.
struct SuiteResult {
    QString name;
    const std::vector<StepOutcome>* outcomes = nullptr;
    QString runFailure; // why the run ended early, as system-err
    qint64 elapsedMs = 0;
    QString timestamp; // local start time, 2027-01-03T17:32:40
    QString hostname;
    std::vector<std::pair<QString, QString>> properties; // name, value
};

// One test case per checking step and per step a run ended on: passed, failed, erred
// (signal, lost link) or skipped when the run ended before it. Empty on success, else the
// system's reason the file could not be written.
QString WriteJUnit(const QString& path, const std::vector<SuiteResult>& suites);

} // namespace varno::runner

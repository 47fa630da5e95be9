#pragma once

#include "ScriptRun.h"

#include <QString>

#include <vector>

namespace varno::runner {

// One target's run: a test suite.
struct SuiteResult {
    QString name;
    const std::vector<StepOutcome>* outcomes = nullptr;
    QString runFailure; // why the run ended early, as system-err
    qint64 elapsedMs = 0;
    QList<QPair<QString, QString>> properties; // name, value
};

// One test case per checking step and per step a run ended on: passed, failed, erred
// (signal, lost link) or skipped when the run ended before it. Empty on success, else the
// system's reason the file could not be written.
QString WriteJUnit(const QString& path, const std::vector<SuiteResult>& suites);

} // namespace varno::runner

#pragma once

#include "ScriptRun.h"

#include <QString>

#include <vector>

namespace varno::runner {

// One test case per expect: passed, failed with its message, or skipped when the run
// ended before it. A run that ended on another step's error carries it as system-err.
bool WriteJUnit(const QString& path, const QString& scriptName, const std::vector<ExpectOutcome>& outcomes,
                const QString& runFailure, qint64 elapsedMs);

} // namespace varno::runner

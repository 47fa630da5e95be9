#pragma once

#include "RunOptions.h"
#include "RunReport.h"
#include "TargetRun.h"

#include <QStringList>

#include <vector>

namespace varno::runner {

// The reports the options ask for, written after the run: the JUnit report, a run record per
// target and the one page. The messages of those that could not be written.
QStringList WriteRunReports(const RunOptions& options, const RunReport& report,
                            const std::vector<TargetSetup>& setups);

} // namespace varno::runner

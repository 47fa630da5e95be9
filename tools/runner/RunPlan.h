#pragma once

#include "RunOptions.h"
#include "TargetRun.h"

#include <QStringList>

#include <vector>

namespace varno::runner {

// Where each target's output goes. One target writes where the options say; several each
// get an output prefix, a day's-file folder inside the log folder and a capture named after
// the target.
std::vector<TargetSetup> PlanTargets(const RunOptions& options);

// Every output checked before a link opens, so one that cannot be written is found before
// anything is sent. Only log folders are made (the given one and, with several targets, one
// per target inside it), never a parent. The messages, empty when all is well.
QStringList PrepareOutputs(const RunOptions& options, const std::vector<TargetSetup>& setups);

} // namespace varno::runner

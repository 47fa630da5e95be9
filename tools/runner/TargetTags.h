#pragma once

#include "RunOptions.h"

#include <QString>

namespace varno::runner {

// The words after the address on a --targets line: `dut=ID` and `slot=N`, each at most once.
// Empty when they were taken into `target`, else why not.
QString ApplyTargetTags(const QString& tags, TargetAddress& target);

} // namespace varno::runner

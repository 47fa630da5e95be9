#pragma once

#include "Script.h"

#include <QString>

#include <optional>
#include <vector>

namespace varno::runner {

// `retry N` … `end`: after a failure inside, the run goes back to the block's first step, at
// most N more times. Nothing when the line is now in `step`, else the error.
std::optional<QString> ParseRetryStep(Step& step, const QString& verb, const QString& rest);

// Each retry and its end learn where the other is.
void PairRetryBlocks(std::vector<Step>& steps);

inline constexpr int kMostRetries = 1000;

} // namespace varno::runner

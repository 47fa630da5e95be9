#pragma once

#include "platform/StopSignal.h"

namespace varno::sim {

struct FaultCounts;

// Once the report signal's waitable is readable: takes what the signal left and prints the counts.
void ReportFaultCounts(platform::SignalWatch& report, const FaultCounts& counts);

} // namespace varno::sim

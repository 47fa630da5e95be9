/*
 * Clears the pending report request, then logs the fault counts the caller passed.
 */
#include "ReportSignal.h"

#include "SimLog.h"

#include "sim/FaultOptions.h"

namespace varno::sim {

void ReportFaultCounts(platform::SignalWatch& report, const FaultCounts& counts) {
    report.Take();
    LogNote(DescribeFaultCounts(counts));
}

} // namespace varno::sim

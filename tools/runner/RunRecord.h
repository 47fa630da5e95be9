#pragma once

#include "RunReport.h"

#include <QByteArray>

namespace varno::runner {

// One target's run as a JSON record: who, where, when, the outcome, every step with its times,
// every measurement with its limits, the retries and the failure with the lines before it.
QByteArray RunRecordJson(const StationInfo& station, const TargetReport& target);

} // namespace varno::runner

#pragma once

#include "RunReport.h"

#include <QByteArray>

namespace varno::runner {

// One page for the whole run, every target side by side: a verdict banner, who, where and
// when, the measurements with their limits, the steps with their times and the failure with
// the lines before it. Self-contained (no file or address outside it) and printable.
QByteArray HtmlReport(const RunReport& report);

} // namespace varno::runner

#pragma once

#include "protocol/overview/TerminalRoster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varno::overview {

// The table as CSV: UTF-8 with a byte order mark (so spreadsheet programs read the
// Chinese right), a title line, one line per row in the given order, CRLF line ends.
std::string RosterCsv(const TerminalRoster& roster, const std::vector<const TerminalRow*>& rows,
                      std::int64_t nowMs);

} // namespace varno::overview

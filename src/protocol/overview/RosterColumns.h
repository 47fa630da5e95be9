#pragma once

#include "protocol/overview/TerminalRoster.h"

#include <cstdint>
#include <string>

namespace varno::overview {

// The table's columns, in order; the CSV export has the same ones.
enum class Column {
    Id,
    SecondLevelId,
    FirstSeen,
    LastSeen,
    GatewayTime,
    UPackets,
    PPackets,
    MPackets,
    NormalReports,
    Heartbeats,
    Requests,
    Others,
    HeartbeatPeriod,
    SinceHeartbeat,
    FailedPackets,
    MissingShare,
    MissingLastMinute,
    CommandLatency,
    SinceHeard,
    Flags,
    LastText,
};
inline constexpr int kColumns = static_cast<int>(Column::LastText) + 1;

const char* ColumnTitle(Column column); // UTF-8

// A cell as the table shows it (UTF-8); times in local time, durations in seconds.
std::string CellText(const TerminalRoster& roster, const TerminalRow& row, Column column, std::int64_t nowMs);
// What the column sorts by: numbers as numbers, never-seen first.
double CellSortKey(const TerminalRoster& roster, const TerminalRow& row, Column column, std::int64_t nowMs);

// "失联?" while silent, then the gateway's marks.
std::string FlagsText(const TerminalRoster& roster, const TerminalRow& row, std::int64_t nowMs);

} // namespace varno::overview

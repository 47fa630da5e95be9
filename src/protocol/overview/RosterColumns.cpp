#include "protocol/overview/RosterColumns.h"

#include "platform/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace varno::overview {

namespace {

constexpr const char* kTitles[kColumns] = {
    "ID",     "二级ID",   "首次出现",      "最后出现",     "网关时间T=",     "U包",          "P包",
    "M包",    "常态报告", "心跳",          "申请",         "其他",           "心跳周期(秒)", "距上次心跳(秒)",
    "包失败", "丢包率",   "近1分钟丢包率", "命令时延(ms)", "距上次收到(秒)", "状态",         "最后解析",
};

std::string LocalTime(std::int64_t ms) {
    if (ms == kNever)
        return {};
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    const std::tm local = varno::platform::LocalTime(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// One decimal: 12340 ms becomes "12.3".
std::string Seconds(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
    return text;
}

// The stamp is shown as eight hex digits and the hundredths as two decimal ones: stamp 0x1A2B with
// 7 hundredths gives "00001A2B.07".
std::string GatewayTime(const TerminalRow& row) {
    char text[24];
    std::snprintf(text, sizeof text, "%08X.%02d", row.gatewayStamp, row.gatewayHundredths);
    return text;
}

// A new counter column needs a case here; without one its cells show 0 and it sorts as 0.
int Count(const TerminalRow& row, Column column) {
    switch (column) {
    case Column::UPackets:
        return row.uPackets;
    case Column::PPackets:
        return row.pPackets;
    case Column::MPackets:
        return row.mPackets;
    case Column::NormalReports:
        return row.normalReports;
    case Column::Heartbeats:
        return row.heartbeats;
    case Column::Requests:
        return row.requests;
    case Column::Others:
        return row.others;
    case Column::FailedPackets:
        return row.failedPackets;
    default:
        return 0;
    }
}

std::string Percent(const std::optional<double>& share) {
    if (!share)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", *share * 100);
    return text;
}

// The last U packet's answer time, and the mean when there were several.
std::string Latency(const health::LinkHealth& health) {
    if (!health.lastLatencyMs)
        return {};
    if (health.latencyCount == 1)
        return std::to_string(*health.lastLatencyMs);
    return std::to_string(*health.lastLatencyMs) + " (均 " + std::to_string(*health::MeanLatencyMs(health)) +
           ")";
}

std::int64_t SinceHeardMs(const TerminalRow& row, std::int64_t nowMs) {
    return row.lastHeardMs == kNever ? kNever : nowMs - row.lastHeardMs;
}

// kNever is passed on as it is, because subtracting it from the current time would give a number
// that looks like a real duration.
std::int64_t SinceHeartbeatMs(const TerminalRow& row, std::int64_t nowMs) {
    return row.lastHeartbeatMs == kNever ? kNever : nowMs - row.lastHeartbeatMs;
}

} // namespace

const char* ColumnTitle(Column column) {
    return kTitles[static_cast<int>(column)];
}

// The marks keep a fixed order, with single blanks between them: a silent row that is also marked
// lost gives "失联? 网关:失联".
std::string FlagsText(const TerminalRoster& roster, const TerminalRow& row, std::int64_t nowMs) {
    std::string flags;
    const auto add = [&flags](const char* flag) {
        if (!flags.empty())
            flags += ' ';
        flags += flag;
    };
    if (roster.IsSilent(row, nowMs))
        add("失联?");
    if (row.anomalous)
        add("网关:异常");
    if (row.lostContact)
        add("网关:失联");
    return flags;
}

std::string CellText(const TerminalRoster& roster, const TerminalRow& row, Column column,
                     std::int64_t nowMs) {
    switch (column) {
    case Column::Id:
        return row.otherPort ? std::to_string(row.id) + " [端口 " + std::to_string(row.otherPort) + "]"
                             : std::to_string(row.id);
    case Column::SecondLevelId:
        return row.secondLevelId ? std::to_string(*row.secondLevelId) : std::string();
    case Column::FirstSeen:
        return LocalTime(row.firstSeenMs);
    case Column::LastSeen:
        return LocalTime(row.lastSeenMs);
    case Column::GatewayTime:
        return GatewayTime(row);
    case Column::HeartbeatPeriod:
        return row.heartbeatPeriodMs > 0 ? Seconds(row.heartbeatPeriodMs) : std::string();
    case Column::SinceHeartbeat: {
        const std::int64_t since = SinceHeartbeatMs(row, nowMs);
        return since == kNever ? std::string() : Seconds(since);
    }
    case Column::MissingShare:
        return Percent(health::MissingShare(row.health, nowMs));
    case Column::MissingLastMinute:
        return Percent(health::MissingShareLastMinute(row.health, nowMs));
    case Column::CommandLatency:
        return Latency(row.health);
    case Column::SinceHeard: {
        const std::int64_t since = SinceHeardMs(row, nowMs);
        return since == kNever ? std::string() : Seconds(since);
    }
    case Column::Flags:
        return FlagsText(roster, row, nowMs);
    case Column::LastText:
        return row.lastText;
    default:
        return std::to_string(Count(row, column));
    }
}

double CellSortKey(const TerminalRoster& roster, const TerminalRow& row, Column column, std::int64_t nowMs) {
    switch (column) {
    case Column::Id:
        return row.id + row.otherPort / 65536.0; // a terminal's two rows side by side
    case Column::SecondLevelId:
        return row.secondLevelId.value_or(-1);
    case Column::FirstSeen:
        return static_cast<double>(row.firstSeenMs);
    case Column::LastSeen:
        return static_cast<double>(row.lastSeenMs);
    case Column::GatewayTime:
        return static_cast<double>(row.gatewayStamp) * 100 + row.gatewayHundredths;
    case Column::HeartbeatPeriod:
        return static_cast<double>(row.heartbeatPeriodMs);
    case Column::SinceHeartbeat:
        return static_cast<double>(SinceHeartbeatMs(row, nowMs));
    case Column::MissingShare:
        return health::MissingShare(row.health, nowMs).value_or(-1);
    case Column::MissingLastMinute:
        return health::MissingShareLastMinute(row.health, nowMs).value_or(-1);
    case Column::CommandLatency:
        return static_cast<double>(row.health.lastLatencyMs.value_or(-1));
    case Column::SinceHeard:
        return static_cast<double>(SinceHeardMs(row, nowMs));
    case Column::Flags:
        return (roster.IsSilent(row, nowMs) ? 4 : 0) + (row.lostContact ? 2 : 0) + (row.anomalous ? 1 : 0);
    case Column::LastText:
        return 0;
    default:
        return Count(row, column);
    }
}

} // namespace varno::overview

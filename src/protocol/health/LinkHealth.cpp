#include "protocol/health/LinkHealth.h"

#include <algorithm>

namespace varno::health {

void LinkHealth::OnHeartbeat(std::int64_t nowMs) {
    if (lastHeartbeatMs >= 0) {
        const std::int64_t interval = nowMs - lastHeartbeatMs;
        if (interval < kShortestPeriodMs)
            return; // a repeat of the last one
        periodMs = periodMs == 0 ? interval : std::min(periodMs, interval);
    } else {
        firstHeartbeatMs = nowMs;
    }
    lastHeartbeatMs = nowMs;
    ++heartbeats;
    recent[static_cast<std::size_t>(recentCount % kRecent)] = nowMs;
    ++recentCount;
}

void LinkHealth::OnUAnswer(std::int64_t nowMs) {
    if (uSentMs < 0)
        return;
    lastLatencyMs = nowMs - uSentMs;
    latencySumMs += *lastLatencyMs;
    ++latencyCount;
    uSentMs = -1;
}

// Fewer than three heartbeats expected say nothing yet.
Tally HeartbeatTally(const LinkHealth& h, std::int64_t nowMs) {
    if (h.periodMs == 0)
        return {};
    const std::int64_t expected = (nowMs - h.firstHeartbeatMs) / h.periodMs + 1;
    if (expected < kFewestExpected)
        return {};
    return {std::max<std::int64_t>(expected, h.heartbeats), h.heartbeats};
}

Tally HeartbeatTallyLastMinute(const LinkHealth& h, std::int64_t nowMs) {
    if (h.periodMs == 0)
        return {};
    const std::int64_t window = std::min(LinkHealth::kWindowMs, nowMs - h.firstHeartbeatMs);
    const int kept = std::min(h.recentCount, LinkHealth::kRecent);
    const auto received = std::count_if(h.recent.begin(), h.recent.begin() + kept,
                                        [&](std::int64_t at) { return at > nowMs - window && at <= nowMs; });
    // The window opens at the first heartbeat at the earliest, which it leaves out.
    const std::int64_t expected = window / h.periodMs;
    if (expected < kFewestExpected)
        return {};
    return {std::max<std::int64_t>(expected, received), static_cast<std::int64_t>(received)};
}

std::optional<double> MissingShare(const LinkHealth& h, std::int64_t nowMs) {
    Tally tally = HeartbeatTally(h, nowMs);
    tally += h.upCounter.Total();
    tally += h.packetNumber.Total();
    return MissingShareOf(tally);
}

Tally LastMinuteTally(const LinkHealth& h, std::int64_t nowMs) {
    Tally tally = HeartbeatTallyLastMinute(h, nowMs);
    tally += h.upCounter.LastMinute(nowMs);
    tally += h.packetNumber.LastMinute(nowMs);
    return tally;
}

std::optional<double> MissingShareLastMinute(const LinkHealth& h, std::int64_t nowMs) {
    return MissingShareOf(LastMinuteTally(h, nowMs));
}

std::optional<std::int64_t> MeanLatencyMs(const LinkHealth& h) {
    if (h.latencyCount == 0)
        return std::nullopt;
    return h.latencySumMs / h.latencyCount;
}

} // namespace varno::health

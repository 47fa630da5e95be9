#pragma once

#include "protocol/health/CounterLoss.h"

#include <array>
#include <cstdint>
#include <optional>

namespace varno::health {

// How well one terminal is heard: its heartbeats against the period they keep, the gaps in the
// counters of its P and M packets, and how fast it answers the U packets sent to it. Fed with
// the caller's clock.
struct LinkHealth {
    static constexpr int kRecent = 64;                      // heartbeat times kept for the last minute
    static constexpr std::int64_t kWindowMs = 60000;        // "the last minute"
    static constexpr std::int64_t kShortestPeriodMs = 1000; // closer heartbeats are repeats

    std::int64_t firstHeartbeatMs = -1;
    std::int64_t lastHeartbeatMs = -1;
    // The period as the shortest interval seen: a lost heartbeat only lengthens intervals.
    std::int64_t periodMs = 0;
    int heartbeats = 0;
    std::array<std::int64_t, kRecent> recent{};
    int recentCount = 0;
    std::int64_t uSentMs = -1; // the last U packet sent to it that is not answered yet
    std::optional<std::int64_t> lastLatencyMs;
    std::int64_t latencySumMs = 0;
    int latencyCount = 0;
    CounterLoss upCounter{kUpCounterRule};       // P packets
    CounterLoss packetNumber{kPacketNumberRule}; // M packets

    void OnHeartbeat(std::int64_t nowMs);
    void OnUPacketSent(std::int64_t nowMs) { uSentMs = nowMs; }
    // Its uplink U packet of kind answer.
    void OnUAnswer(std::int64_t nowMs);
};

// The heartbeats expected since the first, while the period is known, and those that came.
Tally HeartbeatTally(const LinkHealth& health, std::int64_t nowMs);
Tally HeartbeatTallyLastMinute(const LinkHealth& health, std::int64_t nowMs);

// The share of the frames expected that did not come: the heartbeats and the P and M packets
// the counters say were sent, together; nothing while fewer than three were expected.
std::optional<double> MissingShare(const LinkHealth& health, std::int64_t nowMs);
// What MissingShare counts, over the last minute.
Tally LastMinuteTally(const LinkHealth& health, std::int64_t nowMs);
// The same over the last minute.
std::optional<double> MissingShareLastMinute(const LinkHealth& health, std::int64_t nowMs);
std::optional<std::int64_t> MeanLatencyMs(const LinkHealth& health);

} // namespace varno::health

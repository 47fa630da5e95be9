#pragma once

#include "sim/Gateway.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace varno::sim {

struct TrafficConfig {
    double terminalFramesPerSecond = 1.0; // 0: terminals stay silent
    int probeSeconds = 5;                 // 0: no probes
    bool heartbeats = true;               // heartbeat indications at the gateway's heartbeat period
};

// Unprompted traffic: the gateway's heartbeat indications and probes, and what the terminals in
// its network report. Terminals report only while terminal update reports are on.
class TrafficGenerator {
public:
    TrafficGenerator(TrafficConfig config, std::uint64_t startMs);

    std::vector<Reply> Poll(const Gateway& gateway, std::uint64_t nowMs);
    std::optional<std::uint64_t> NextDue() const;

private:
    void TerminalTraffic(const Gateway& gateway, std::uint64_t now, std::vector<Reply>& out);
    int NextTerminal(const Gateway& gateway);
    // Each terminal counts its own P and M packets, whether or not they get through.
    struct TerminalCounters {
        std::uint16_t upCounter = 0;
        std::uint8_t packetNumber = 0;
    };
    TerminalCounters& CountersOf(int id);
    std::uint8_t Random();
    template <std::size_t N> std::array<std::uint8_t, N> RandomBytes();

    TrafficConfig m_config;
    std::uint64_t m_nextHeartbeat;
    std::uint64_t m_nextProbe;
    std::uint64_t m_nextTerminal;
    std::uint64_t m_terminalIntervalMs = 0;
    std::uint32_t m_step = 0;
    int m_lastTerminal = 0;
    std::vector<TerminalCounters> m_counters; // by terminal ID
    std::uint32_t m_random = 0x9E3779B9;
};

} // namespace varno::sim

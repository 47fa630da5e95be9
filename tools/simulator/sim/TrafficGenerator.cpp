#include "sim/TrafficGenerator.h"

#include "sim/SimulatedTerminals.h"

#include "sim/Wire.h"

#include <algorithm>
#include <cstdio>

namespace varno::sim {

namespace {

// Marks a timer that is switched off. Poll never finds it due, so Advance is not called on it;
// adding an interval to this value would wrap round to a small time and start the timer.
constexpr std::uint64_t kNever = UINT64_MAX;

std::string Note(const char* what, int id) {
    char note[96];
    std::snprintf(note, sizeof note, "%s, terminal %04d", what, id);
    return note;
}

std::string PNote(const char* what, int id, std::uint16_t upCounter) {
    char note[128];
    std::snprintf(note, sizeof note, "%s, terminal %04d, up-counter %u", what, id, unsigned{upCounter});
    return note;
}

std::string MNote(const char* what, int id, std::uint8_t packetNumber) {
    char note[128];
    std::snprintf(note, sizeof note, "%s, terminal %04d, packet number %u", what, id, unsigned{packetNumber});
    return note;
}

// The console shows byte 7 low nibble first, so the number goes in with its nibbles swapped.
std::uint8_t PacketNumberByte(std::uint8_t number) {
    return static_cast<std::uint8_t>((number << 4) | (number >> 4));
}

// Catches up at most a few missed slots after a stall instead of flooding.
void Advance(std::uint64_t& next, std::uint64_t interval, std::uint64_t now) {
    // With an interval of 1000, a slot at 5000 polled at 7000 moves to 6000 and is still due, so
    // the next poll catches up. Polled at 20000, it is more than four intervals behind and
    // restarts at 21000.
    next += interval;
    if (next + 4 * interval < now)
        next = now + interval;
}

} // namespace

TrafficGenerator::TrafficGenerator(TrafficConfig config, std::uint64_t startMs)
    : m_config(config), m_nextHeartbeat(config.heartbeats ? startMs : kNever),
      m_nextProbe(config.probeSeconds > 0 ? startMs + 1000ULL * config.probeSeconds : kNever),
      m_nextTerminal(kNever) {
    // The first terminal frame comes one interval after the start, whereas the first heartbeat is
    // due at once. A rate of 3 gives 333 ms; the lower bound of 1 keeps rates above 1000 from
    // producing a zero interval.
    if (config.terminalFramesPerSecond > 0) {
        m_terminalIntervalMs =
            std::max<std::uint64_t>(1, static_cast<std::uint64_t>(1000.0 / config.terminalFramesPerSecond));
        m_nextTerminal = startMs + m_terminalIntervalMs;
    }
}

std::optional<std::uint64_t> TrafficGenerator::NextDue() const {
    const std::uint64_t next = std::min({m_nextHeartbeat, m_nextProbe, m_nextTerminal});
    if (next == kNever)
        return std::nullopt;
    return next;
}

// Each timer fires at most once per call, so after a stall NextDue may still return a time in the
// past and the caller has to poll again.
std::vector<Reply> TrafficGenerator::Poll(const Gateway& gateway, std::uint64_t nowMs) {
    std::vector<Reply> out;
    if (m_nextHeartbeat <= nowMs) {
        const std::uint16_t period = gateway.settings().heartbeatPeriod;
        out.push_back({HeartbeatIndication(StampAt(nowMs), static_cast<std::uint8_t>(period & 0xFF)),
                       "heartbeat indication"});
        // The period is read from the gateway at each heartbeat, so a changed setting takes effect
        // only after the heartbeat already scheduled.
        Advance(m_nextHeartbeat, 1000ULL * period, nowMs);
    }
    if (m_nextProbe <= nowMs) {
        out.push_back({ProbeFrame(StampAt(nowMs)), "gateway probe"});
        Advance(m_nextProbe, 1000ULL * static_cast<std::uint64_t>(m_config.probeSeconds), nowMs);
    }
    if (m_nextTerminal <= nowMs) {
        TerminalTraffic(gateway, nowMs, out);
        Advance(m_nextTerminal, m_terminalIntervalMs, nowMs);
    }
    return out;
}

TrafficGenerator::TerminalCounters& TrafficGenerator::CountersOf(int id) {
    const auto index = static_cast<std::size_t>(id);
    if (m_counters.size() <= index)
        m_counters.resize(index + 1);
    return m_counters[index];
}

std::uint8_t TrafficGenerator::Random() {
    // A xorshift step. The state must never be zero, because it would then stay zero; the fixed
    // nonzero seed also makes every run give the same sequence.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    return static_cast<std::uint8_t>(m_random >> 11);
}

template <std::size_t N> std::array<std::uint8_t, N> TrafficGenerator::RandomBytes() {
    std::array<std::uint8_t, N> bytes{};
    for (std::uint8_t& b : bytes)
        b = Random();
    return bytes;
}

int TrafficGenerator::NextTerminal(const Gateway& gateway) {
    const int count = gateway.terminalsInNetwork();
    for (int tries = 0; tries < count; ++tries) {
        // Goes round 1..count: with a count of 3, terminal 3 is followed by 1. The remainder also
        // brings the position back into range if the network has shrunk. With no terminals the
        // loop is skipped, so there is no division by zero, and 0 means nobody can report.
        m_lastTerminal = m_lastTerminal % count + 1;
        if (gateway.Reachable(m_lastTerminal))
            return m_lastTerminal;
    }
    return 0;
}

void TrafficGenerator::TerminalTraffic(const Gateway& gateway, std::uint64_t now, std::vector<Reply>& out) {
    if (!gateway.settings().updateReports)
        return;
    const int id = NextTerminal(gateway);
    if (id == 0)
        return;
    const TimeStamp stamp = StampAt(now);
    const TerminalProfile profile = ProfileOf(id);
    constexpr int kSteps = 16;
    switch (m_step++ % kSteps) {
    case 0:
    case 8:
        out.push_back({NormalReportFrame(stamp, id, StatusOf(id, static_cast<std::uint32_t>(now / 1000))),
                       Note("normal report", id)});
        break;
    case 1:
        out.push_back(
            {UPacketFrame(stamp, id, 0, 0, 0, RandomBytes<12>()), Note("uplink U packet (data)", id)});
        break;
    case 2: {
        const std::uint16_t counter = ++CountersOf(id).upCounter;
        out.push_back({PPacketFrame(stamp, id, counter, false, RandomBytes<16>()),
                       PNote("uplink P packet", id, counter)});
        break;
    }
    case 3: {
        // The numbers run on across messages; the mark only says where one starts.
        const std::uint8_t number = ++CountersOf(id).packetNumber;
        out.push_back({MPacketFrame(stamp, id, PacketNumberByte(number), true, false, RandomBytes<16>()),
                       MNote("uplink M packet (first)", id, number)});
        break;
    }
    case 4:
        out.push_back({UPacketFrame(stamp, id, 0, 0, 1, RandomBytes<12>()), Note("uplink U heartbeat", id)});
        break;
    case 5: {
        const std::uint8_t number = static_cast<std::uint8_t>(1 + Random() % 32);
        out.push_back({UPacketFrame(stamp, id, number, number, 2, RandomBytes<12>()),
                       Note("uplink U archive from a second-level terminal", id)});
        break;
    }
    case 6: {
        const std::uint8_t number = ++CountersOf(id).packetNumber;
        out.push_back({MPacketFrame(stamp, id, PacketNumberByte(number), false, false, RandomBytes<16>()),
                       MNote("uplink M packet", id, number)});
        break;
    }
    case 7:
        out.push_back({UrgentStateFrame(stamp, id, RandomBytes<16>()), Note("urgent state", id)});
        break;
    case 9: {
        const std::uint8_t resource = static_cast<std::uint8_t>(1 + Random() % 8);
        out.push_back({RequestFrame(stamp, id, 1, resource), Note("request: open uplink U", id)});
        out.push_back({ChannelAnswer(stamp, answer_code::kOpenUplinkU, 0, 0, static_cast<std::uint16_t>(id)),
                       Note("channel answer: open uplink U", id)});
        break;
    }
    case 10:
        out.push_back({UPacketFrame(stamp, id, 0x3F, 0, 4, RandomBytes<12>()),
                       Note("uplink U attribute from a router", id)});
        break;
    case 11:
        out.push_back({RequestFrame(stamp, id, 4, 0), Note("request: close uplink U", id)});
        out.push_back({ChannelAnswer(stamp, answer_code::kCloseUplinkU, 0, 0, static_cast<std::uint16_t>(id)),
                       Note("channel answer: close uplink U", id)});
        break;
    case 12:
        out.push_back({AsleepFrame(stamp, id), Note("asleep", id)});
        break;
    case 13:
        out.push_back({WokenFrame(stamp, id), Note("woken", id)});
        break;
    case 14:
        out.push_back({StaticAttributesFrame(stamp, id, profile.mask, profile.serial, profile.serviceClass,
                                             profile.powerClass),
                       Note("static attributes", id)});
        break;
    default: {
        const std::uint16_t counter = ++CountersOf(id).upCounter;
        out.push_back(
            {PPacketFrame(stamp, id, counter, true, {}), PNote("uplink P packet (filler)", id, counter)});
        break;
    }
    }
}

} // namespace varno::sim

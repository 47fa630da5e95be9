#pragma once

#include "protocol/Bytes.h"
#include "protocol/health/LinkHealth.h"
#include "protocol/overview/TrafficHistory.h"
#include "protocol/uplink/UplinkDecoder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace varno::overview {

inline constexpr std::int64_t kNever = -1;

// Frames of one terminal per ten seconds over the last ten minutes.
struct ActivityStrip {
    static constexpr int kBuckets = 60;
    static constexpr std::int64_t kBucketMs = 10000;
    std::array<std::uint16_t, kBuckets> counts{};
    std::int64_t newestBucket = 0;

    void Count(std::int64_t nowMs);
    // Oldest first, ending with the bucket of nowMs.
    std::vector<int> Series(std::int64_t nowMs) const;
};

// What the console knows of one terminal.
struct TerminalRow {
    int id = 0;
    // The gateway's UDP port when it is not the remote one (a second gateway on the same
    // host); 0 for the remote port and the serial link. Terminals behind two ports are two rows.
    std::uint16_t otherPort = 0;
    std::optional<int> secondLevelId;  // the last second-level terminal heard behind it
    std::int64_t firstSeenMs = kNever; // local clock, any frame naming it
    std::int64_t lastSeenMs = kNever;
    std::int64_t lastHeardMs = kNever; // its own frames only: what silence is measured on
    std::uint32_t gatewayStamp = 0;    // T= of the last frame naming it
    std::uint8_t gatewayHundredths = 0;
    int uPackets = 0, pPackets = 0, mPackets = 0;
    int normalReports = 0, heartbeats = 0, requests = 0, others = 0;
    std::int64_t lastHeartbeatMs = kNever;
    std::int64_t heartbeatPeriodMs = 0; // between its last two heartbeats; 0 unknown
    std::string lastText;               // the last decoded text, without the leading line break
    bool anomalous = false;             // named in the gateway's anomaly answer
    bool lostContact = false;           // named in a lost-contact or status answer
    int failedPackets = 0;              // failed channel answers on its uplink channel
    ActivityStrip activity;
    health::LinkHealth health; // heartbeats missed, U packets answered
};

// Packet failures the gateway's answers did not attach to a terminal, by kind.
struct UnattributedFailures {
    int u = 0, p = 0, m = 0;
};

// Every terminal the traffic names, fed one frame at a time with the caller's clock.
class TerminalRoster {
public:
    // Silence limit for terminals whose heartbeat period is not known yet.
    static constexpr std::int64_t kDefaultSilenceMs = 90000;
    static constexpr int kSilentPeriods = 3;

    // One received frame and what the decoder made of it.
    void OnFrameReceived(const DecodeResult& result, std::int64_t nowMs, std::uint16_t otherPort = 0);
    // One sent downlink frame as built (without the link's framing).
    void OnFrameSent(ByteView frame, std::int64_t nowMs);

    // Rows in the order the terminals were first named.
    const std::vector<TerminalRow>& rows() const { return m_rows; }
    const TerminalRow* Find(int id, std::uint16_t otherPort = 0) const;
    const TrafficHistory& traffic() const { return m_traffic; }
    const UnattributedFailures& unattributedFailures() const { return m_unattributed; }

    void SetSilenceMs(std::int64_t ms) { m_silenceMs = ms; }
    std::int64_t silenceMs() const { return m_silenceMs; }
    // Heard before, and quiet for longer than three heartbeat periods (or the setting).
    bool IsSilent(const TerminalRow& row, std::int64_t nowMs) const;
    // Bytes held, text and rings included.
    std::size_t MemoryBytes() const;

private:
    TerminalRow& RowOf(int id, std::uint16_t otherPort, std::int64_t nowMs);
    static std::int64_t KeyOf(int id, std::uint16_t otherPort) {
        return (static_cast<std::int64_t>(otherPort) << 32) | static_cast<std::uint32_t>(id);
    }
    void Apply(TerminalRow& row, const TerminalFacts& facts, const std::string& text, std::int64_t nowMs);

    std::vector<TerminalRow> m_rows;
    std::unordered_map<std::int64_t, std::size_t> m_index; // by KeyOf

    TrafficHistory m_traffic;
    UnattributedFailures m_unattributed;
    std::int64_t m_silenceMs = kDefaultSilenceMs;
};

// The plots' kind of a received frame, from the terminal facts the decoder found.
InKind InKindOf(const std::optional<TerminalFacts>& facts);
// The plots' kind of a sent downlink frame.
OutKind OutKindOf(ByteView frame);

} // namespace varno::overview

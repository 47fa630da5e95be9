#pragma once

#include "protocol/overview/TerminalRoster.h"
#include "protocol/transactions/TransactionTracker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varno::health {

enum class AlarmKind {
    LostContact, // 失联: a terminal silent for three heartbeat periods
    PacketLoss,  // 丢包: a terminal missed too many of its expected frames over the last minute
    Unanswered,  // 连续无应答: the latest commands went unanswered
};

std::string_view AlarmName(AlarmKind kind);

// When an alarm is raised, each within its bounds.
struct AlarmThresholds {
    static constexpr int kMinUnanswered = 2;
    static constexpr int kMaxUnanswered = 20;
    static constexpr int kMinLossPercent = 1;
    static constexpr int kMaxLossPercent = 90;
    int unansweredInARow = 3;
    int lossPercent = 20; // of the frames expected over the last minute
    // Fewer frames expected in that minute say too little: one lost of three is no alarm.
    static constexpr int kFewestExpectedForLoss = 10;

    AlarmThresholds Bounded() const;
};

// A condition that holds now: which alarm, about what, and what it says.
struct Condition {
    AlarmKind kind = AlarmKind::LostContact;
    std::string subject; // "ID=0005", or "网关" for the commands
    std::string detail;
};

class AlarmBook;

// Every condition that holds at NOWMS: the silent terminals of the roster, the ones losing
// frames and the run of unanswered commands at the end of the tracker's. A loss alarm
// already raised in RAISED holds until the loss falls below half its threshold, so a loss
// that hovers at the threshold is not raised and resolved over and over.
std::vector<Condition> ConditionsNow(const overview::TerminalRoster& roster,
                                     const transactions::TransactionTracker& tracker,
                                     const AlarmThresholds& thresholds, std::int64_t nowMs,
                                     const AlarmBook* raised = nullptr);

struct Alarm {
    AlarmKind kind = AlarmKind::LostContact;
    std::string subject;
    std::string detail; // as it was raised
    std::int64_t raisedMs = 0;
    std::optional<std::int64_t> resolvedMs;
};

// "告警 失联 ID=0005：…" when raised, "解除 失联 ID=0005" when resolved.
std::string AlarmLine(const Alarm& alarm);

// The fleet strip: terminals by state, each counted once (失联 before 丢包).
struct FleetCounts {
    int total = 0;
    int healthy = 0;
    int lossy = 0;
    int silent = 0;
};
FleetCounts CountFleet(const overview::TerminalRoster& roster, const AlarmThresholds& thresholds,
                       std::int64_t nowMs);
// "终端 8：正常 5  丢包 2  失联 1"
std::string FleetText(const FleetCounts& counts);

// Alarms that latch: each raised once when its condition starts to hold, resolved once when it
// stops. Fed the conditions that hold now; returns the alarms raised or resolved by this call.
class AlarmBook {
public:
    static constexpr std::size_t kKeep = 1000;

    std::vector<Alarm> Update(const std::vector<Condition>& holding, std::int64_t nowMs);
    // Newest last; the latest kKeep.
    const std::vector<Alarm>& alarms() const { return m_alarms; }
    int activeCount() const;
    bool IsRaised(AlarmKind kind, const std::string& subject) const;

private:
    std::vector<Alarm> m_alarms;
};

} // namespace varno::health

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varno::sim {

// Milliseconds a frame waits before it leaves, drawn uniformly from low to high.
struct DelayRange {
    std::uint32_t lowMs = 0;
    std::uint32_t highMs = 0;
};

// A command's class and code, the two header bytes after its length.
struct CommandCode {
    std::uint8_t commandClass = 0;
    std::uint8_t code = 0;
    bool operator==(const CommandCode&) const = default;
};

// What happens to frames on their way out, on either link. Probabilities from 0 to 1.
struct LinkFaults {
    double drop = 0;
    double corrupt = 0;  // one byte changed
    double truncate = 0; // cut short; the rest is never sent
    double duplicate = 0;
    double reorder = 0; // swapped with the frame that follows
    DelayRange delay;

    bool any() const;
};

// How the gateway misbehaves towards what it receives.
struct AnswerFaultOptions {
    std::optional<std::uint32_t> silentAfter; // frames answered before the gateway goes silent
    std::vector<CommandCode> refuse;          // answered with --ER--
    bool refuseQueries = false;               // the query class answered with --EQ--

    bool any() const { return silentAfter || !refuse.empty() || refuseQueries; }
};

struct FaultOptions {
    LinkFaults link;
    AnswerFaultOptions answers;
    std::uint32_t busyForMs = 0; // a long procedure keeps the gateway busy this much longer
    std::optional<std::uint64_t> seed;

    bool any() const { return link.any() || answers.any() || busyForMs > 0; }
};

// What was done, for the counts printed on exit and on SIGUSR1.
struct FaultCounts {
    std::uint64_t dropped = 0;
    std::uint64_t delayed = 0;
    std::uint64_t corrupted = 0;
    std::uint64_t truncated = 0;
    std::uint64_t duplicated = 0;
    std::uint64_t reordered = 0;
    std::uint64_t refused = 0;        // --ER-- instead of the answer
    std::uint64_t refusedQueries = 0; // --EQ-- instead of the answer
    std::uint64_t unanswered = 0;     // frames received while silent
    std::uint64_t prolonged = 0;      // procedures kept busy longer
};
FaultCounts operator+(const FaultCounts& a, const FaultCounts& b);
// "faults: dropped 3, delayed 0, …" in the order of FaultCounts.
std::string DescribeFaultCounts(const FaultCounts& counts);

// The fault options that take a value: --drop, --delay, --corrupt, --truncate, --duplicate,
// --reorder, --silent-after, --refuse, --busy-for and --seed.
bool IsFaultOption(std::string_view option);
// Sets what `option` names from `value`; false when the value is not one it takes.
bool ApplyFaultOption(FaultOptions& faults, std::string_view option, std::string_view value);

} // namespace varno::sim

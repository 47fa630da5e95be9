#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace varno::health {

// How a terminal's counter runs: its width, how far ahead a value may jump and still be frames
// lost on the way, and how far behind one may come and still be a late frame. A value outside
// both is the terminal starting to count anew (a restart), which says nothing about loss.
struct CounterRule {
    std::uint32_t modulus = 0;
    std::uint32_t longestGap = 0;
    std::uint32_t lateWindow = 0; // at most 64
};
inline constexpr CounterRule kUpCounterRule{65536, 1024, 32}; // P packets: 16 bits
inline constexpr CounterRule kPacketNumberRule{256, 64, 32};  // M packets: 8 bits

// What one value did to the count.
enum class CounterStep {
    First,   // the first value: where counting starts
    InOrder, // the next one
    Gap,     // ahead: the values in between are missing
    Late,    // behind: fills a gap counted before
    Repeat,  // seen already
    Restart, // the terminal counts anew; nothing missing
};

// Frames expected and frames that came, as far as a counter tells.
struct Tally {
    std::int64_t expected = 0;
    std::int64_t received = 0;

    Tally& operator+=(const Tally& other);
};

// The frames missing between the values of one counter a terminal's reports carry, fed one
// value at a time with the caller's clock. Kept per terminal: a few hundred bytes.
class CounterLoss {
public:
    static constexpr int kBuckets = 12; // the last minute, in five-second steps
    static constexpr std::int64_t kBucketMs = 5000;

    explicit CounterLoss(CounterRule rule) : m_rule(rule) {}

    // STARTSANEW: the frame opens a sequence of its own (an M packet marked first), so a value
    // that is not ahead is a restart rather than a late or repeated frame.
    CounterStep OnValue(std::uint32_t value, std::int64_t nowMs, bool startsAnew = false);

    Tally Total() const;
    Tally LastMinute(std::int64_t nowMs) const;
    std::int64_t missing() const { return m_missing; }
    int repeats() const { return m_repeats; }
    int restarts() const { return m_restarts; }
    int late() const { return m_late; }

private:
    // Small, as every terminal keeps twelve of each; counts saturate.
    struct Bucket {
        std::int16_t received = 0;
        std::int16_t missing = 0; // less than zero when late frames filled older gaps
    };

    CounterStep Ahead(std::uint32_t value, std::uint32_t distance);
    CounterStep Behind(std::uint32_t distance);
    CounterStep Rebase(std::uint32_t value, CounterStep step);
    void Count(std::int64_t nowMs, std::int32_t received, std::int32_t missing);

    CounterRule m_rule;
    bool m_started = false;
    std::uint32_t m_last = 0;
    // Bit i: value m_last - 1 - i came (or was before counting started).
    std::uint64_t m_seenBehind = 0;
    std::int64_t m_received = 0;
    std::int64_t m_missing = 0;
    int m_repeats = 0;
    int m_restarts = 0;
    int m_late = 0;
    std::array<Bucket, kBuckets> m_buckets{};
    std::int64_t m_newestBucket = 0;
};

// Fewer frames expected than this give no share.
inline constexpr int kFewestExpected = 3;

// The share of EXPECTED that did not come; nothing while fewer than three were expected.
std::optional<double> MissingShareOf(const Tally& tally);

} // namespace varno::health

/*
 * Checks how the sequence counters carried by received frames turn into a count of lost frames.
 * The table feeds each case's values in turn to a CounterLoss built with that case's rule,
 * compares the step reported for each value, and then compares the tallies of expected and
 * received frames. Order matters, because a value is judged against the ones fed before it.
 * Separate tests cover the one-minute window, the smallest tally that yields a share, and the
 * share that LinkHealth forms from heartbeats and two counters.
 */
#include "protocol/health/CounterLoss.h"
#include "protocol/health/LinkHealth.h"

#include <gtest/gtest.h>

#include <vector>

using varno::health::CounterLoss;
using varno::health::CounterRule;
using varno::health::CounterStep;
using varno::health::kPacketNumberRule;
using varno::health::kUpCounterRule;
using varno::health::Tally;

namespace {

struct Value {
    std::uint32_t value;
    CounterStep step;
    // The mark does not hide a loss: 2 followed by a marked 5 is still a Gap of two. Only when the
    // marked value is not ahead, as 0 after 2, does it become a Restart.
    bool startsAnew = false;
};

struct CounterCase {
    const char* name;
    CounterRule rule;
    std::vector<Value> values;
    std::int64_t expected; // frames the counter says were sent since the first seen
    // A Repeat adds nothing here, while a Late value does: 1, 3, 2, 4, 2 makes four received.
    std::int64_t received;
};

using S = CounterStep;

// The expected count adds the spans of the separate sequences, so a restart is no loss in itself:
// 40000, 40001 and then 1, 2, 4 span 2 + 4 = 6, with 5 received. A span runs on through the wrap:
// 65534 to 2 holds five values under kUpCounterRule, and 254 to 1 holds four under
// kPacketNumberRule.
const CounterCase kCases[] = {
    {"InOrder", kUpCounterRule, {{1, S::First}, {2, S::InOrder}, {3, S::InOrder}}, 3, 3},
    {"GapOfTwo", kUpCounterRule, {{1, S::First}, {2, S::InOrder}, {5, S::Gap}, {6, S::InOrder}}, 6, 4},
    {"UpCounterWraps",
     kUpCounterRule,
     {{65534, S::First}, {65535, S::InOrder}, {0, S::InOrder}, {2, S::Gap}},
     5,
     4},
    {"PacketNumberWraps", kPacketNumberRule, {{254, S::First}, {255, S::InOrder}, {1, S::Gap}}, 4, 3},
    {"RestartBackToOne",
     kUpCounterRule,
     {{40000, S::First}, {40001, S::InOrder}, {1, S::Restart}, {2, S::InOrder}, {4, S::Gap}},
     6,
     5},
    {"JumpBeyondTheLongestGapIsARestart",
     kUpCounterRule,
     {{10, S::First}, {11, S::InOrder}, {5000, S::Restart}, {5001, S::InOrder}},
     4,
     4},
    {"Repeats",
     kUpCounterRule,
     {{7, S::First}, {7, S::Repeat}, {8, S::InOrder}, {7, S::Repeat}, {8, S::Repeat}},
     2,
     2},
    {"LateFillsItsGap",
     kUpCounterRule,
     {{1, S::First}, {3, S::Gap}, {2, S::Late}, {4, S::InOrder}, {2, S::Repeat}},
     4,
     4},
    {"ReorderedAcrossTheWrap",
     kPacketNumberRule,
     {{254, S::First}, {0, S::Gap}, {255, S::Late}, {1, S::InOrder}},
     4,
     4},
    {"BeforeTheFirstIsNoLoss", kUpCounterRule, {{10, S::First}, {9, S::Repeat}, {11, S::InOrder}}, 2, 2},
    {"FarBehindIsARestart", kUpCounterRule, {{100, S::First}, {50, S::Restart}, {51, S::InOrder}}, 3, 3},
    // An M packet marked first that is not ahead starts its own sequence.
    {"FirstPacketRestartsTheNumbers",
     kPacketNumberRule,
     {{0, S::First, true}, {1, S::InOrder}, {2, S::InOrder}, {0, S::Restart, true}, {2, S::Gap}},
     6,
     5},
    {"FirstPacketAheadStillCountsTheGap",
     kPacketNumberRule,
     {{1, S::First, true}, {2, S::InOrder}, {5, S::Gap, true}},
     5,
     3},
    {"LateOnesFillAGapWiderThanTheirWindow",
     kUpCounterRule,
     {{1, S::First}, {101, S::Gap}, {100, S::Late}, {80, S::Late}},
     101,
     4},
};

class CounterLossTable : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterLossTable, CountsWhatIsMissing) {
    const CounterCase& c = GetParam();
    CounterLoss loss(c.rule);
    std::int64_t now = 0;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        const Value& v = c.values[i];
        EXPECT_EQ(loss.OnValue(v.value, now += 100, v.startsAnew), v.step)
            << "value " << i << ": " << v.value;
    }
    const Tally total = loss.Total();
    EXPECT_EQ(total.expected, c.expected);
    EXPECT_EQ(total.received, c.received);
    EXPECT_EQ(loss.missing(), c.expected - c.received);
    // The clock moves 100 ms per value and the longest case has five values, so nothing has aged
    // out and the minute must equal the total.
    const Tally minute = loss.LastMinute(now);
    EXPECT_EQ(minute.expected, total.expected);
    EXPECT_EQ(minute.received, total.received);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CounterLossTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CounterLoss, LastMinuteForgetsOlderGaps) {
    CounterLoss loss(kUpCounterRule);
    loss.OnValue(1, 0);
    loss.OnValue(10, 1000); // eight lost early
    for (std::uint32_t v = 11; v <= 30; ++v)
        loss.OnValue(v, 60000 + v * 1000);
    EXPECT_EQ(loss.Total().expected - loss.Total().received, 8);
    // Values 11 to 30 arrive from 71000 to 90000, while the jump from 1 to 10 was seen at 1000,
    // outside this minute. The total keeps the eight lost.
    const Tally minute = loss.LastMinute(90000);
    EXPECT_EQ(minute.received, 20);
    EXPECT_EQ(minute.expected, 20);
    EXPECT_EQ(loss.LastMinute(500000).expected, 0); // long quiet: nothing in the window
}

TEST(CounterLoss, SharesNeedThreeExpected) {
    // Too few expected frames give an empty result instead of a share of 0.5. Four expected and
    // three received give (4 - 3) / 4.
    EXPECT_FALSE(varno::health::MissingShareOf({2, 1}));
    EXPECT_NEAR(*varno::health::MissingShareOf({4, 3}), 0.25, 1e-9);
}

// The overview's loss share counts heartbeats and the P and M counters together.
TEST(LinkHealth, MissingShareJoinsHeartbeatsAndCounters) {
    varno::health::LinkHealth health;
    for (int i : {0, 1, 2, 4}) // one of five heartbeats lost
        health.OnHeartbeat(i * 2000);
    for (std::uint32_t v : {1, 2, 3, 5, 6, 9}) // three of nine P packets lost
        health.upCounter.OnValue(v, 1000 * v);
    for (std::uint32_t v : {1, 2, 3, 4, 5, 6}) // no M packet lost
        health.packetNumber.OnValue(v, 1000 * v);
    // Lost over expected, summed before dividing: (1 + 3 + 0) / (5 + 9 + 6).
    EXPECT_NEAR(*varno::health::MissingShare(health, 8000), 4.0 / 20.0, 1e-9);
    // The same four are lost, but the minute's denominator is one smaller than the total's,
    // although the readings all lie within the minute.
    EXPECT_NEAR(*varno::health::MissingShareLastMinute(health, 9000), 4.0 / 19.0, 1e-9);

    varno::health::LinkHealth countersOnly; // no heartbeats at all
    for (std::uint32_t v : {1, 4})
        countersOnly.upCounter.OnValue(v, 0);
    // With no heartbeats only the counter speaks: 1 and 4 mean four sent, two of them missing.
    EXPECT_NEAR(*varno::health::MissingShare(countersOnly, 0), 0.5, 1e-9);
}

} // namespace

// Alarms latch: raised once when their condition starts to hold, resolved once when it stops.
#include "HexBytes.h"
#include "UplinkFrames.h"

#include "protocol/Codes.h"
#include "protocol/health/Alarms.h"
#include "protocol/uplink/UplinkDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace varno;
using namespace varno::health;
using varno::test::Frame;

const Bytes kVersionQuery = Hex("59 02 00 04 09 10 47");

void HearTerminal(overview::TerminalRoster& roster, int id, std::int64_t nowMs) {
    const Bytes uPacket = Frame(frame_type::kUPacket, {{10, {std::uint8_t(id)}}, {17, {1}}});
    roster.OnFrameReceived(DecodeUplinkFrame(uPacket, {}), nowMs);
}

std::vector<Alarm> Evaluate(AlarmBook& book, const overview::TerminalRoster& roster,
                            const transactions::TransactionTracker& tracker, std::int64_t nowMs) {
    return book.Update(ConditionsNow(roster, tracker, {}, nowMs, &book), nowMs);
}

TEST(Alarms, SilentTerminalIsRaisedOnceAndResolvedWhenHeard) {
    overview::TerminalRoster roster;
    transactions::TransactionTracker tracker;
    AlarmBook book;
    HearTerminal(roster, 5, 0);
    EXPECT_TRUE(Evaluate(book, roster, tracker, overview::TerminalRoster::kDefaultSilenceMs).empty());
    const std::vector<Alarm> raised = Evaluate(book, roster, tracker, 95000);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(AlarmLine(raised[0]), "告警 失联 ID=0005：静默 95 秒");
    EXPECT_TRUE(Evaluate(book, roster, tracker, 96000).empty()); // latched: not raised again
    EXPECT_EQ(book.activeCount(), 1);
    HearTerminal(roster, 5, 97000);
    const std::vector<Alarm> resolved = Evaluate(book, roster, tracker, 97000);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(AlarmLine(resolved[0]), "解除 失联 ID=0005");
    EXPECT_EQ(resolved[0].raisedMs, 95000);
    EXPECT_EQ(book.activeCount(), 0);
    EXPECT_EQ(book.alarms().size(), 1u);
}

TEST(Alarms, ThreeUnansweredInARowThenAnAnswer) {
    overview::TerminalRoster roster;
    transactions::TransactionTracker tracker;
    AlarmBook book;
    for (int i = 0; i < 3; ++i) {
        tracker.OnSent({kVersionQuery, "查询版本号", kQueryVersion, true, false}, i * 3000);
        tracker.OnTime(i * 3000 + 2000);
        const std::vector<Alarm> changed = Evaluate(book, roster, tracker, i * 3000 + 2000);
        EXPECT_EQ(changed.size(), i == 2 ? 1u : 0u) << i;
    }
    EXPECT_EQ(AlarmLine(book.alarms().back()), "告警 连续无应答 网关：查询版本号、查询版本号、查询版本号");
    // A command still waiting neither breaks nor extends the run.
    tracker.OnSent({kVersionQuery, "查询版本号", kQueryVersion, true, false}, 10000);
    EXPECT_TRUE(Evaluate(book, roster, tracker, 10001).empty());
    tracker.OnReceived(Frame(frame_type::kAnswer, {{7, {'O', 'W'}}}), "", 10100);
    const std::vector<Alarm> resolved = Evaluate(book, roster, tracker, 10100);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(AlarmLine(resolved[0]), "解除 连续无应答 网关");
}

TEST(Alarms, ThresholdStaysWithinBounds) {
    EXPECT_EQ((AlarmThresholds{0}.Bounded().unansweredInARow), AlarmThresholds::kMinUnanswered);
    EXPECT_EQ((AlarmThresholds{99}.Bounded().unansweredInARow), AlarmThresholds::kMaxUnanswered);
    EXPECT_EQ((AlarmThresholds{5}.Bounded().unansweredInARow), 5);
}

} // namespace

namespace {

using varno::health::LinkHealth;

// Heartbeats every 2 s from 0 on, but the ones whose index is in LOST.
LinkHealth Beats(int count, std::initializer_list<int> lost) {
    LinkHealth health;
    for (int i = 0; i < count; ++i)
        if (std::find(lost.begin(), lost.end(), i) == lost.end())
            health.OnHeartbeat(i * 2000);
    return health;
}

TEST(LinkHealth, MissingShareFromTheShortestPeriod) {
    const LinkHealth health = Beats(10, {3, 4, 7});
    EXPECT_EQ(health.periodMs, 2000);
    EXPECT_NEAR(*varno::health::MissingShare(health, 18000), 0.3, 1e-9);
    EXPECT_FALSE(varno::health::MissingShare(Beats(1, {}), 5000)); // no period yet
}

TEST(LinkHealth, LastMinuteForgetsOlderLosses) {
    const LinkHealth health = Beats(60, {1, 2, 3, 4, 5, 6}); // lost early, then every one of a minute
    EXPECT_NEAR(*varno::health::MissingShareLastMinute(health, 59 * 2000), 0.0, 1e-9);
    EXPECT_GT(*varno::health::MissingShare(health, 59 * 2000), 0.09);
    EXPECT_FALSE(varno::health::MissingShareLastMinute(Beats(3, {}), 4000)); // fewer than 3 expected
}

TEST(LinkHealth, RepeatedHeartbeatIsNotAPeriod) {
    LinkHealth health;
    health.OnHeartbeat(0);
    health.OnHeartbeat(10);
    health.OnHeartbeat(2000);
    EXPECT_EQ(health.periodMs, 2000);
    EXPECT_EQ(health.heartbeats, 2);
}

TEST(LinkHealth, UAnswerTimesTheLastUPacket) {
    LinkHealth health;
    health.OnUAnswer(100); // nothing sent: nothing timed
    EXPECT_FALSE(health.lastLatencyMs);
    health.OnUPacketSent(1000);
    health.OnUAnswer(1300);
    health.OnUPacketSent(2000);
    health.OnUAnswer(2500);
    EXPECT_EQ(health.lastLatencyMs, 500);
    EXPECT_EQ(varno::health::MeanLatencyMs(health), 400);
}

// A terminal heard rarely: one of four heartbeats lost is a 25 % share, but too few to raise 丢包.
TEST(Alarms, FewFramesExpectedRaiseNoLoss) {
    varno::overview::TerminalRoster roster;
    varno::transactions::TransactionTracker tracker;
    AlarmBook book;
    for (int i : {0, 1, 3, 4})
        HearTerminal(roster, 7, i * 15000);
    EXPECT_NEAR(*varno::health::MissingShareLastMinute(roster.Find(7)->health, 60000), 0.25, 1e-9);
    EXPECT_TRUE(Evaluate(book, roster, tracker, 60000).empty());
    EXPECT_EQ(FleetText(CountFleet(roster, {}, 60000)), "终端 1：正常 1  丢包 0  失联 0");
}

TEST(Alarms, LossOverTheThresholdIsRaisedThenResolved) {
    varno::overview::TerminalRoster roster;
    varno::transactions::TransactionTracker tracker;
    AlarmBook book;
    for (int i = 0; i < 30; ++i)
        if (i % 3 != 1) // a third lost
            HearTerminal(roster, 7, i * 2000);
    const std::vector<Alarm> raised = Evaluate(book, roster, tracker, 58000);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(AlarmLine(raised[0]), "告警 丢包 ID=0007：近1分钟丢包 34%");
    EXPECT_EQ(FleetText(CountFleet(roster, {}, 58000)), "终端 1：正常 0  丢包 1  失联 0");
    for (int i = 30; i < 70; ++i)
        HearTerminal(roster, 7, i * 2000);
    const std::vector<Alarm> resolved = Evaluate(book, roster, tracker, 69 * 2000);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(AlarmLine(resolved[0]), "解除 丢包 ID=0007");
    EXPECT_EQ(FleetText(CountFleet(roster, {}, 69 * 2000)), "终端 1：正常 1  丢包 0  失联 0");
}

// Raised at 20 %, it holds down to 10 %: a loss hovering at the threshold stays one alarm.
TEST(Alarms, RaisedLossHoldsUntilHalfItsThreshold) {
    varno::overview::TerminalRoster roster;
    varno::transactions::TransactionTracker tracker;
    AlarmBook book;
    for (int i = 0; i < 30; ++i)
        if (i % 4 != 1) // a quarter lost
            HearTerminal(roster, 7, i * 2000);
    ASSERT_EQ(Evaluate(book, roster, tracker, 58000).size(), 1u);
    for (int i = 30; i < 60; ++i)
        if (i % 10 != 3) // a tenth lost: under the threshold, not under half of it
            HearTerminal(roster, 7, i * 2000);
    EXPECT_TRUE(Evaluate(book, roster, tracker, 59 * 2000).empty());
    EXPECT_EQ(book.activeCount(), 1);
    for (int i = 60; i < 90; ++i)
        HearTerminal(roster, 7, i * 2000);
    EXPECT_EQ(Evaluate(book, roster, tracker, 89 * 2000).size(), 1u); // resolved
}

TEST(Alarms, LossThresholdStaysWithinBounds) {
    EXPECT_EQ((AlarmThresholds{3, 0}.Bounded().lossPercent), AlarmThresholds::kMinLossPercent);
    EXPECT_EQ((AlarmThresholds{3, 100}.Bounded().lossPercent), AlarmThresholds::kMaxLossPercent);
}

} // namespace

// Alarms latch: raised once when their condition starts to hold, resolved once when it stops.
#include "HexBytes.h"
#include "UplinkFrames.h"

#include "protocol/Codes.h"
#include "protocol/health/Alarms.h"
#include "protocol/uplink/UplinkDecoder.h"

#include <gtest/gtest.h>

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
    return book.Update(ConditionsNow(roster, tracker, {}, nowMs), nowMs);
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

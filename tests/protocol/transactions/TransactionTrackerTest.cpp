// Commands paired with their answers: each answer kind, late, repeated, reordered, damaged
// and unasked answers, long procedures, the time limits and the bound on memory.
#include "protocol/HexBytes.h"
#include "protocol/UplinkFrames.h"

#include "protocol/Codes.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/transactions/TransactionStats.h"
#include "protocol/transactions/TransactionTracker.h"

#include <gtest/gtest.h>

namespace {

using namespace varno;
using namespace varno::transactions;
using varno::test::Frame;

Bytes Command(std::uint8_t commandClass, std::uint8_t code, std::size_t payloadSize = 0) {
    const CommandHeader header = WithPayloadLength({0, 0, commandClass, code}, payloadSize);
    return BuildDownlinkFrame(header, Bytes(payloadSize, 0));
}

const Bytes kVersionQuery = Hex("59 02 00 04 09 10 47");
const Bytes kSetTime = Command(command_class::kConfiguration, command_code::configuration::kSetTime, 4);
const Bytes kAnomalyQuery = Hex("59 06 00 04 06 03 00 05 00 03 47");
const Bytes kUPacket = Command(command_class::kPacket, command_code::packet::kDownlinkU, 20);
const Bytes kFactoryReset =
    Command(command_class::kConfiguration, command_code::configuration::kFactoryReset);
const Bytes kOwnSearch = Command(command_class::kNetwork, command_code::network::kOwnFrequencySearch, 4);

Bytes Letter(char first, char second, std::uint8_t stamp = 0) {
    return Frame(frame_type::kAnswer, {{1, {stamp}}, {7, {std::uint8_t(first), std::uint8_t(second)}}});
}
Bytes ChannelAnswer(std::uint8_t code) {
    return Frame(frame_type::kAnswer, {{7, {code, 0}}});
}
Bytes Indication(std::uint8_t code) {
    return Frame(frame_type::kIndication, {{7, {code}}});
}

Bytes Cut(Bytes frame, std::size_t size) {
    frame.resize(size);
    return frame;
}

SentCommand Sent(const Bytes& frame, int pendingKind = 0, bool timer = false, bool longProcedure = false) {
    return {frame, "", pendingKind, timer, longProcedure};
}

// One command, one answer at a given time: the state it ends in and how the line is marked.
struct PairingCase {
    const char* name;
    SentCommand sent;
    Bytes answer;
    std::int64_t answerAtMs;
    State state;
    Mark mark;
};

const PairingCase kPairing[] = {
    {"DataAnswerInTime", Sent(kVersionQuery, kQueryVersion, true), Letter('O', 'W'), 120, State::Answered,
     Mark::None},
    {"DataAnswerLate", Sent(kVersionQuery, kQueryVersion, true), Letter('O', 'W'), 2350, State::Late,
     Mark::Late},
    {"BasicAnswer", Sent(kSetTime), Letter('O', 'K'), 40, State::Answered, Mark::None},
    {"BasicAnswerWithinItsOwnLimit", Sent(kSetTime), Letter('O', 'K'), 2900, State::Answered, Mark::None},
    {"Refused", Sent(kSetTime), Letter('E', 'R'), 40, State::Refused, Mark::None},
    {"RefusedQuery", Sent(kVersionQuery, kQueryVersion, true), Letter('E', 'Q'), 40, State::Refused,
     Mark::None},
    {"Busy", Sent(kVersionQuery, kQueryVersion, true), Letter('B', 'Y'), 40, State::Busy, Mark::None},
    {"Kind7Answered", Sent(kAnomalyQuery, kQueryAnomaly, true), Letter('O', 'W'), 300, State::Answered,
     Mark::None},
    {"ChannelAnswerOfItsCode", Sent(kUPacket, kQueryUPacket), ChannelAnswer(answer_code::kOpenDownlinkU), 60,
     State::Answered, Mark::None},
    {"ChannelAnswerOfAnotherCode", Sent(kUPacket, kQueryUPacket), ChannelAnswer(answer_code::kOpenDownlinkP),
     60, State::Waiting, Mark::Unsolicited},
    {"UplinkChannelAnswerIsTheTerminals", Sent(kUPacket, kQueryUPacket),
     ChannelAnswer(answer_code::kOpenUplinkU), 60, State::Waiting, Mark::None},
    {"DataAnswerToASetting", Sent(kSetTime), Letter('O', 'W'), 60, State::Waiting, Mark::Unsolicited},
    {"ProcedureStart", Sent(kFactoryReset, 0, false, true), Indication(indication::kInProgress), 50,
     State::Answered, Mark::None},
    {"SearchEndAnswersKind10", Sent(kOwnSearch, kQueryFrequencySearch, false, true),
     Indication(indication::kEnded), 900, State::Answered, Mark::None},
    {"TooLateForLate", Sent(kSetTime), Letter('O', 'K'), kLateWindowFactor* kAnswerLimitMs, State::Unanswered,
     Mark::Unsolicited},
    {"ShortFrameIsNoAnswer", Sent(kSetTime), Cut(Letter('O', 'K'), 20), 40, State::Waiting, Mark::None},
    {"HeartbeatIsNoAnswer", Sent(kSetTime), Indication(indication::kHeartbeat), 40, State::Waiting,
     Mark::None},
    {"TerminalReportIsNoAnswer", Sent(kSetTime), Frame(frame_type::kNormalReport), 40, State::Waiting,
     Mark::None},
};

class Pairing : public ::testing::TestWithParam<PairingCase> {};

TEST_P(Pairing, EndsInItsStateAndMarksTheLine) {
    const PairingCase& c = GetParam();
    TransactionTracker tracker;
    ASSERT_TRUE(tracker.OnSent(c.sent, 1000));
    const ReceiveOutcome outcome = tracker.OnReceived(c.answer, "\r\nT=1.00  text", 1000 + c.answerAtMs);
    EXPECT_EQ(tracker.transactions().front().state, c.state);
    EXPECT_EQ(outcome.mark, c.mark);
    if (c.mark == Mark::Late) {
        EXPECT_EQ(MarkText(outcome), "（迟到 " + std::to_string(c.answerAtMs) + " ms）");
    }
    if (c.mark == Mark::Unsolicited) {
        EXPECT_EQ(MarkText(outcome), "（无请求）");
        EXPECT_EQ(tracker.transactions().back().state, State::Unsolicited);
        EXPECT_EQ(tracker.transactions().back().answer, "text");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, Pairing, ::testing::ValuesIn(kPairing),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TransactionTracker, LimitPassesWithoutAnswer) {
    TransactionTracker tracker;
    tracker.OnSent(Sent(kVersionQuery, kQueryVersion, true), 1000);
    EXPECT_EQ(tracker.nextDeadline(), 3000);
    EXPECT_TRUE(tracker.OnTime(2999).empty());
    const std::vector<Transaction> ended = tracker.OnTime(3000);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].state, State::Unanswered);
    EXPECT_EQ(UnansweredLine(ended[0]), "无应答：查询版本号（2000 ms）");
    EXPECT_EQ(tracker.unansweredCount(), 1);
    EXPECT_FALSE(tracker.nextDeadline());
    // Its late answer takes it off the count.
    EXPECT_EQ(tracker.OnReceived(Letter('O', 'W'), "", 3350).mark, Mark::Late);
    EXPECT_EQ(tracker.unansweredCount(), 0);
}

TEST(TransactionTracker, CommandsWithoutResponseTimerWaitTheirOwnLimit) {
    TransactionTracker tracker;
    tracker.OnSent({kSetTime, "设定时间", 0, false, false}, 0);
    EXPECT_TRUE(tracker.OnTime(kAnswerLimitMs - 1).empty());
    ASSERT_EQ(tracker.OnTime(kAnswerLimitMs).size(), 1u);
    EXPECT_EQ(UnansweredLine(tracker.transactions().front()), "无应答：设定时间（3000 ms）");
}

TEST(TransactionTracker, ReorderedAnswersFindTheirKind) {
    TransactionTracker tracker;
    tracker.OnSent(Sent(kVersionQuery, kQueryVersion, true), 0);
    tracker.OnSent(Sent(kSetTime), 200);
    tracker.OnReceived(Letter('O', 'K'), "", 250);
    tracker.OnReceived(Letter('O', 'W'), "", 300);
    EXPECT_EQ(tracker.transactions()[0].latencyMs(), 300);
    EXPECT_EQ(tracker.transactions()[1].latencyMs(), 50);
}

TEST(TransactionTracker, SameKindPairsFirstInFirstOut) {
    TransactionTracker tracker;
    tracker.OnSent(Sent(kSetTime), 0);
    tracker.OnSent(Sent(kSetTime), 200);
    tracker.OnReceived(Letter('O', 'K', 1), "", 210);
    EXPECT_EQ(tracker.transactions()[0].state, State::Answered);
    EXPECT_EQ(tracker.transactions()[1].state, State::Waiting);
}

TEST(TransactionTracker, RepeatedAnswerIsMarkedAndPairsNothing) {
    TransactionTracker tracker;
    tracker.OnSent(Sent(kSetTime), 0);
    tracker.OnSent(Sent(kSetTime), 200);
    tracker.OnReceived(Letter('O', 'K', 1), "", 20);
    const ReceiveOutcome repeat = tracker.OnReceived(Letter('O', 'K', 1), "", 21);
    EXPECT_EQ(repeat.mark, Mark::Duplicate);
    EXPECT_EQ(MarkText(repeat), "（重复）");
    EXPECT_EQ(tracker.transactions()[1].state, State::Waiting);
}

TEST(TransactionTracker, LongProcedureStartsThenEnds) {
    TransactionTracker tracker;
    tracker.OnSent(Sent(kFactoryReset, 0, false, true), 0);
    tracker.OnReceived(Indication(indication::kInProgress), "", 40);
    EXPECT_TRUE(tracker.transactions()[0].procedureRunning);
    const ReceiveOutcome end = tracker.OnReceived(Indication(indication::kEnded), "", 5000);
    EXPECT_EQ(end.mark, Mark::None);
    ASSERT_TRUE(end.changed);
    EXPECT_EQ(end.changed->endedMs, 5000);
    EXPECT_FALSE(end.changed->procedureRunning);
    EXPECT_EQ(end.changed->latencyMs(), 40);
}

TEST(TransactionTracker, RawFramesOfNoCommandAreNotTracked) {
    TransactionTracker tracker;
    EXPECT_FALSE(tracker.OnSent(Sent(Hex("41 54 0D 0A")), 0));
    EXPECT_FALSE(tracker.OnSent(Sent(Hex("59 02 00 04 09 11 47")), 0)); // checksum wrong
    EXPECT_TRUE(tracker.transactions().empty());
}

TEST(TransactionTracker, GatewayPortFrameAwaitsABasicAnswer) {
    TransactionTracker tracker;
    const auto sent = tracker.OnSent(Sent(BuildSetGatewayPortFrame("127.0.0.1", "3100")), 0);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->name, "设置网关端口");
    tracker.OnReceived(Letter('O', 'K'), "", 10);
    EXPECT_EQ(tracker.transactions()[0].state, State::Answered);
}

TEST(TransactionTracker, KeepsOnlyTheLatest) {
    TransactionTracker tracker(3);
    for (int i = 0; i < 5; ++i)
        tracker.OnSent(Sent(kSetTime), i * 5000);
    tracker.OnTime(100000);
    ASSERT_EQ(tracker.transactions().size(), 3u);
    EXPECT_EQ(tracker.transactions().front().id, 3u);
    EXPECT_EQ(tracker.unansweredCount(), 3);
}

TEST(TransactionStats, PercentilesByNearestRank) {
    EXPECT_FALSE(Percentile({}, 50));
    EXPECT_EQ(Percentile({30, 10, 20}, 50), 20);
    EXPECT_EQ(Percentile({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 100}, 95), 19);
    EXPECT_EQ(Percentile({5}, 95), 5);
}

TEST(TransactionStats, SummaryAndPerCommand) {
    TransactionTracker tracker;
    tracker.OnSent({kVersionQuery, "查询版本号", kQueryVersion, true, false}, 0);
    tracker.OnReceived(Letter('O', 'W'), "", 100);
    tracker.OnSent({kVersionQuery, "查询版本号", kQueryVersion, true, false}, 1000);
    tracker.OnSent({kSetTime, "设定时间", 0, false, false}, 1200);
    tracker.OnReceived(Letter('O', 'W', 1), "", 3500);  // late
    tracker.OnTime(10000);                              // set time unanswered
    tracker.OnReceived(Letter('O', 'W', 2), "", 10001); // no request
    const AnswerSummary summary = Summarize(tracker.transactions());
    EXPECT_EQ(SummaryLine(summary), "answers: 1 answered, 1 unanswered, 1 late; p50 100 ms, p95 2500 ms");
    const std::vector<CommandStats> stats = StatsByCommand(tracker.transactions());
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].name, "查询版本号");
    EXPECT_EQ(stats[0].count, 2);
    EXPECT_EQ(stats[0].answered, 2);
    EXPECT_EQ(stats[0].latency.max, 2500);
    EXPECT_EQ(stats[1].answered, 0);
    EXPECT_FALSE(stats[1].latency.p50);
    EXPECT_EQ(SummaryLine({}), "answers: 0 answered, 0 unanswered, 0 late; p50 -, p95 -");
}

} // namespace

#include "protocol/automation/FloodGuard.h"
#include "protocol/automation/HexPattern.h"
#include "protocol/automation/ReplyTemplate.h"
#include "protocol/automation/SequenceRun.h"
#include "protocol/commandbar/CommandFrame.h"

#include "protocol/HexBytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace varno;
using namespace varno::automation;

namespace {

// A terminal's 申请 report: type 0A, terminal 1 in bytes 10-11.
const Bytes kRequest =
    Hex("ED 43 E2 86 3A 6B 0A 00 00 00 01 00 00 20 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

struct PatternCase {
    const char* name;
    std::string pattern;
    bool matches;
    std::vector<Bytes> captures;
};

class HexPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(HexPatterns, MatchFromTheFramesFirstByte) {
    const PatternCase& c = GetParam();
    const std::optional<HexPattern> pattern = HexPattern::Parse(c.pattern);
    ASSERT_TRUE(pattern);
    const auto captures = pattern->Match(kRequest);
    ASSERT_EQ(captures.has_value(), c.matches);
    if (captures) {
        EXPECT_EQ(*captures, c.captures);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexPatterns,
    ::testing::Values(PatternCase{"TypeAlone", "ED ?? ?? ?? ?? ?? 0A", true, {Hex("43 E2 86 3A 6B")}},
                      PatternCase{"TerminalIdCaptured",
                                  "ED ?? ?? ?? ?? ?? 0A ?? ?? ?? ????",
                                  true,
                                  {Hex("43 E2 86 3A 6B"), Hex("00 00 00 01 00")}},
                      PatternCase{"LowerCaseHex", "ed", true, {}},
                      PatternCase{"OtherType", "ED ?? ?? ?? ?? ?? 07", false, {}},
                      PatternCase{"LongerThanTheFrame",
                                  [] {
                                      std::string p;
                                      for (int i = 0; i < 33; ++i)
                                          p += "?? ";
                                      return p;
                                  }(),
                                  false,
                                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HexPattern, TextThatIsNoPatternSaysWhere) {
    std::string error;
    EXPECT_FALSE(HexPattern::Parse("ED 4", &error));
    EXPECT_EQ(error, "十六进制模式应两位一字节：第 4 个字符");
    EXPECT_FALSE(HexPattern::Parse("ED ?G", &error));
    EXPECT_EQ(error, "十六进制模式中有非十六进制字符：第 4 个字符");
    EXPECT_FALSE(HexPattern::Parse("  ", &error));
    EXPECT_EQ(error, "十六进制模式为空");
}

struct ReplyCase {
    const char* name;
    std::u32string reply;
    std::vector<Capture> captures;
    Bytes bytes;
};

class Replies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(Replies, FillInTheCapturesThenThePlaceholders) {
    const ReplyCase& c = GetParam();
    const commandbar::ExpandedRow row = FillReply(c.reply, c.captures, 5);
    ASSERT_FALSE(row.error) << *row.error;
    EXPECT_EQ(row.bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Replies,
    ::testing::Values(
        ReplyCase{"CapturedBytes",
                  U"59 {len} 03 01 {1} 01 00 {cs} 47",
                  {Hex("01 00")},
                  commandbar::BuildCommandFrame(0x03, 0x01, Hex("01 00 01 00"))},
        ReplyCase{"DecimalTextInTwoBytes",
                  U"59 {len} 04 02 {1:d2} {cs} 47",
                  {std::string("0258")},
                  commandbar::BuildCommandFrame(0x04, 0x02, Hex("02 01"))},
        ReplyCase{"DecimalInOneByte", U"AA {2:d}", {std::string("x"), std::string("17")}, Hex("AA 11")},
        ReplyCase{"HexText", U"AA {1}", {std::string("1F2E")}, Hex("AA 1F 2E")},
        ReplyCase{"BytesReadAsANumber", U"{1:d2}", {Hex("34 12")}, Hex("34 12")},
        ReplyCase{"CounterBesideCaptures", U"{n} {1}", {Hex("09")}, Hex("05 09")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replies, ACaptureThatIsNotThereOrNotBytesIsRefused) {
    EXPECT_EQ(*FillReply(U"AA {3}", {Hex("01")}, 0).error, "应答中的 {3} 没有对应的捕获");
    EXPECT_EQ(*FillReply(U"AA {1}", {std::string("终端")}, 0).error, "捕获 {1} 不能写成字节");
    EXPECT_EQ(*FillReply(U"AA {1:d}", {std::string("12a")}, 0).error, "捕获 {1:d} 不能写成字节");
}

TEST(FloodGuard, TripsOnTheFiringBeyondTheLimitAndStaysTripped) {
    FloodGuard guard(20);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(guard.Admit(1000 + i * 10));
    EXPECT_FALSE(guard.Admit(1300));
    EXPECT_TRUE(guard.tripped());
    EXPECT_FALSE(guard.Admit(5000)); // a quiet second later it still holds
    guard.Reset();
    EXPECT_TRUE(guard.Admit(5000));
}

TEST(FloodGuard, AnEvenRateAtTheLimitNeverTrips) {
    FloodGuard guard(20);
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(guard.Admit(i * 50)) << i;
}

TEST(SequenceRun, RowsInOrderWithTheirDelaysForTheRoundsAsked) {
    SequenceRun run({{1, 100}, {3, 250}, {4, 0}}, 2);
    run.Start(0);
    std::vector<std::pair<std::int64_t, int>> sent;
    for (std::int64_t now = 0; now < 2000 && !run.finished(); ++now) {
        while (const auto row = run.Due(now)) {
            sent.emplace_back(now, *row);
            run.Sent(now);
        }
    }
    const std::vector<std::pair<std::int64_t, int>> expected{{0, 1},   {100, 3}, {350, 4},
                                                             {350, 1}, {450, 3}, {700, 4}};
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(run.finished());
    EXPECT_TRUE(run.stopReason().empty());
}

TEST(SequenceRun, HeldByTheGateTheSameRowComesAgain) {
    SequenceRun run({{2, 50}, {5, 0}}, 1);
    run.Start(0);
    ASSERT_EQ(run.Due(0), 2);
    run.Held(180);
    EXPECT_FALSE(run.Due(100));
    EXPECT_EQ(run.Due(180), 2);
    run.Sent(180);
    EXPECT_EQ(run.nextDueMs(), 230);
}

TEST(SequenceRun, RefusalAndStopEndItSayingWhy) {
    SequenceRun refused({{1, 0}, {2, 0}}, 0);
    refused.Start(0);
    refused.Sent(0);
    refused.Refused("请先连接！");
    EXPECT_TRUE(refused.finished());
    EXPECT_EQ(refused.stopReason(), "第 2 行：请先连接！");
    EXPECT_FALSE(refused.Due(10));

    SequenceRun endless({{1, 10}}, 0);
    endless.Start(0);
    for (std::int64_t now = 0; now <= 1000; now += 10) {
        ASSERT_EQ(endless.Due(now), 1);
        endless.Sent(now);
    }
    EXPECT_EQ(endless.round(), 102);
    endless.Stop("已停止");
    EXPECT_EQ(endless.stopReason(), "已停止");

    SequenceRun empty({}, 1);
    EXPECT_TRUE(empty.finished());
    EXPECT_EQ(empty.stopReason(), "没有勾选的行");
}

} // namespace

#include "protocol/replay/DayFileReader.h"

#include "protocol/HexBytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace varno;
using namespace varno::replay;
using Kind = DayFileEntry::Kind;

namespace {

constexpr std::int64_t kDay = 1'798'934'400'000; // a local midnight
constexpr std::int64_t kTenPast = kDay + (17 * 3600 + 35 * 60 + 29) * 1000;

struct LineCase {
    const char* name;
    std::string line;
    Kind kind;
    Bytes bytes;
    std::string text;
    std::optional<std::int64_t> timeMs;
};

class DayFileLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(DayFileLines, EachLineIsTakenForWhatItIs) {
    const LineCase& c = GetParam();
    DayFileReader reader(kDay);
    const std::optional<DayFileEntry> entry = reader.Read(c.line);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, c.kind);
    EXPECT_EQ(entry->bytes, c.bytes);
    EXPECT_EQ(entry->text, c.text);
    EXPECT_EQ(entry->timeMs, c.timeMs);
    EXPECT_EQ(entry->line, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DayFileLines,
    ::testing::Values(
        LineCase{"ReceivedWithTime", "17:35:29.209 ED 14 E1 86 3A 6B 60 4F 57 ", Kind::Received,
                 Hex("ED 14 E1 86 3A 6B 60 4F 57"), "", kTenPast + 209},
        LineCase{"ReceivedWithoutTime", "ED 14 E1 ", Kind::Received, Hex("ED 14 E1"), "", std::nullopt},
        LineCase{"SentQueryItsLabelEndingInABlank",
                 "17:35:29.201 指令发送：查询版本号   4E 54 55 59 02 00 04 09 10 47 ", Kind::Sent,
                 Hex("4E 54 55 59 02 00 04 09 10 47"), "指令发送：查询版本号 ", kTenPast + 201},
        LineCase{"SentRowWhoseLabelLooksLikeHex", "发送指令：AB   41 42 ", Kind::Sent, Hex("41 42"),
                 "发送指令：AB ", std::nullopt},
        LineCase{"SentRowWithoutDescription", "发送指令：59020004090F47  4E 54 55 59 02 00 04 09 0F 47 ",
                 Kind::Sent, Hex("4E 54 55 59 02 00 04 09 0F 47"), "发送指令：59020004090F47", std::nullopt},
        LineCase{"Unparsed", "未解析 01 02 03 长度03 ", Kind::Unparsed, Hex("01 02 03"),
                 "未解析 01 02 03 长度03 ", std::nullopt},
        LineCase{"Trailer",
                 "/*************保存的时间节点 2027-01-03 17:35:26****************/",
                 Kind::Saved,
                 {},
                 "/*************保存的时间节点 2027-01-03 17:35:26****************/",
                 std::nullopt},
        LineCase{"Note", "17:35:30.000 换了天线再试", Kind::Text, {}, "换了天线再试", kTenPast + 1000},
        LineCase{"TextWithDoubleBlanksButNoBytes",
                 "串口 /dev/pts/3  已断开",
                 Kind::Text,
                 {},
                 "串口 /dev/pts/3  已断开",
                 std::nullopt},
        LineCase{"LowerCaseIsNoConsoleHex", "ed 14 ", Kind::Text, {}, "ed 14 ", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct PortCase {
    const char* name;
    std::string line;
    Kind kind;
    std::uint16_t otherPort;
};

class PortMarks : public ::testing::TestWithParam<PortCase> {};

// A datagram from another port of the gateway's host ends its hex line with the port.
TEST_P(PortMarks, TheOtherPortIsTakenOffTheHexLine) {
    const PortCase& c = GetParam();
    DayFileReader reader(kDay);
    const std::optional<DayFileEntry> entry = reader.Read(c.line);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, c.kind);
    EXPECT_EQ(entry->otherPort, c.otherPort);
    if (c.kind == Kind::Received)
        EXPECT_EQ(entry->bytes, Hex("ED 14 E1 70"));
    else
        EXPECT_EQ(entry->text, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortMarks,
    ::testing::Values(PortCase{"WithTime", "17:35:29.209 ED 14 E1 70 [端口 3105]", Kind::Received, 3105},
                      PortCase{"WithoutTime", "ED 14 E1 70 [端口 3105]", Kind::Received, 3105},
                      PortCase{"HighestPort", "ED 14 E1 70 [端口 65535]", Kind::Received, 65535},
                      PortCase{"PortZeroIsNoPort", "ED 14 E1 70 [端口 0]", Kind::Text, 0},
                      PortCase{"PortTooLarge", "ED 14 E1 70 [端口 65536]", Kind::Text, 0},
                      PortCase{"NotANumber", "ED 14 E1 70 [端口 31a5]", Kind::Text, 0},
                      PortCase{"MarkWithoutBytes", "[端口 3105]", Kind::Text, 0},
                      PortCase{"TextBeforeTheMark", "断开 [端口 3105]", Kind::Text, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DayFileReader, DecodedTextAndBlankLinesAreLeftToTheNewDecoding) {
    DayFileReader reader(kDay);
    EXPECT_FALSE(reader.Read("17:35:29.209 T=6B3A86E1.20  数据应答--OW-- 版本号:VGW-SIM V1.0.3"));
    EXPECT_FALSE(reader.Read(""));
    EXPECT_FALSE(reader.Read("17:35:29.210 "));
}

// A datagram too short for a frame leaves its remark at the end of the line before its bytes.
TEST(DayFileReader, TheShortFrameRemarkIsTakenOffTheLineItEnds) {
    DayFileReader reader(kDay);
    const auto before = reader.Read("17:35:29.209 ED 14 E1 86 3A 6B 60 4F 57 非“ED”格式命令:");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->kind, Kind::Received);
    EXPECT_EQ(before->bytes, Hex("ED 14 E1 86 3A 6B 60 4F 57"));
    DayFileReader again(kDay);
    const auto echo =
        again.Read("17:35:29.201 指令发送：查询版本号   4E 54 55 59 02 00 04 09 10 47 非“ED”格式命令:");
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->kind, Kind::Sent);
    EXPECT_EQ(echo->bytes, Hex("4E 54 55 59 02 00 04 09 10 47"));
    const auto alone = again.Read("非“ED”格式命令:");
    EXPECT_FALSE(alone);
    const auto unit = again.Read("17:35:29.215 01 02 03 ");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->kind, Kind::Received);
    EXPECT_EQ(unit->line, 3u);
}

TEST(DayFileReader, TimesPastMidnightMoveOnToTheNextDay) {
    DayFileReader reader(kDay);
    EXPECT_EQ(reader.Read("23:59:59.900 ED ")->timeMs, kDay + 86'399'900);
    EXPECT_EQ(reader.Read("00:00:00.100 ED ")->timeMs, kDay + 86'400'100);
    EXPECT_EQ(reader.Read("00:00:00.050 ED ")->timeMs, kDay + 86'400'050); // a step back is no new day
}

} // namespace

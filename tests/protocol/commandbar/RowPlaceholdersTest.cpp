#include "protocol/commandbar/RowPlaceholders.h"
#include "protocol/commandbar/CommandFrame.h"

#include "protocol/HexBytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace varno;
using namespace varno::commandbar;

namespace {

struct BuiltCase {
    const char* name;
    std::u32string row;
    std::uint32_t counter;
    std::uint8_t commandClass;
    std::uint8_t code;
    Bytes payload;
    bool counted;
};

class PlaceholderFrames : public ::testing::TestWithParam<BuiltCase> {};

// A row with {len} and {cs} builds the frame the frame helper would build from its class,
// code and payload.
TEST_P(PlaceholderFrames, BuildWhatTheFrameHelperBuilds) {
    const BuiltCase& c = GetParam();
    const ExpandedRow row = ExpandPlaceholders(c.row, c.counter);
    ASSERT_FALSE(row.error) << *row.error;
    EXPECT_EQ(row.bytes, BuildCommandFrame(c.commandClass, c.code, c.payload));
    EXPECT_EQ(row.counted, c.counted);
    EXPECT_TRUE(DiagnoseCommandFrame(row.bytes).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceholderFrames,
    ::testing::Values(BuiltCase{"GetCurrentTime", U"59 {len} 04 01 {cs} 47", 0, 0x04, 0x01, {}, false},
                      BuiltCase{"CounterInAUPacket", U"59 {len} 06 0E 02 00 {n} 00 00 00 {cs} 47", 0x2A, 0x06,
                                0x0E, Hex("02 00 2A 00 00 00"), true},
                      BuiltCase{"CounterWrapsAtAByte", U"59{len}060E0200{n}{cs}47", 0x1FF, 0x06, 0x0E,
                                Hex("02 00 FF"), true},
                      BuiltCase{"TwoByteCounterLowFirst", U"59 {len} 01 08 {n:2} {cs} 47", 0x1234, 0x01, 0x08,
                                Hex("34 12"), true},
                      BuiltCase{
                          "SingleDigitsAsARowReadsThem", U"59 {len} 4 1 {cs} 47", 0, 0x04, 0x01, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowPlaceholders, TheCounterChangesTheChecksumWithIt) {
    const std::u32string row = U"59 {len} 06 0E {n} {cs} 47";
    const ExpandedRow first = ExpandPlaceholders(row, 1);
    const ExpandedRow second = ExpandPlaceholders(row, 2);
    EXPECT_EQ(first.bytes, Hex("59 03 00 06 0E 01 0B 47"));
    EXPECT_EQ(second.bytes, Hex("59 03 00 06 0E 02 0A 47"));
}

TEST(RowPlaceholders, RowsWithoutTheFrameStructureStillExpand) {
    EXPECT_EQ(ExpandPlaceholders(U"AA {n} BB", 7).bytes, Hex("AA 07 BB"));
    EXPECT_FALSE(HasPlaceholders(U"59020004010847"));
    EXPECT_TRUE(HasPlaceholders(U"59 {len} 04 01 {cs} 47"));
}

struct ErrorCase {
    const char* name;
    std::u32string row;
    std::string error;
};

class PlaceholderErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PlaceholderErrors, SayWhatIsWrong) {
    const ExpandedRow row = ExpandPlaceholders(GetParam().row, 0);
    ASSERT_TRUE(row.error);
    EXPECT_EQ(*row.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceholderErrors,
    ::testing::Values(ErrorCase{"Unknown", U"59 {crc} 47", "未知的占位符 {crc}"},
                      ErrorCase{"Unclosed", U"59 {len 04 01", "占位符缺少 }：{len 04 01"},
                      ErrorCase{"NotHex", U"59 {len} 0G {cs} 47", "占位符之间不是十六进制数字： 0G "},
                      ErrorCase{"LengthAtTheEnd", U"59 {len} 47", "{len} 之后应有命令字、数据、校验和与帧尾"},
                      ErrorCase{"ChecksumFirst", U"{cs} 47", "{cs} 之前没有可校验的字节"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

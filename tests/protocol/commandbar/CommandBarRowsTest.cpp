#include "protocol/commandbar/CommandBarRows.h"

#include <gtest/gtest.h>

#include <string>

using namespace varno::commandbar;

namespace {

// Stands in for the legacy code page: ASCII as it is, anything else as two bytes.
varno::Bytes Encoded(std::u32string_view text) {
    varno::Bytes bytes;
    for (const char32_t c : text) {
        if (c >= 0x80)
            bytes.push_back(0xB0);
        bytes.push_back(static_cast<std::uint8_t>(c & 0x7F));
    }
    return bytes;
}

struct RowCase {
    const char* name;
    std::u32string command;
    bool hex;
    std::uint32_t counter;
    std::optional<varno::Bytes> bytes;
    std::string refusal;
    bool counted;
};

class RowRules : public testing::TestWithParam<RowCase> {};

TEST_P(RowRules, SendOrRefuse) {
    const RowCase& c = GetParam();
    const RowBuild built = BuildRow({c.command, c.hex, "说明", U"1000"}, c.counter, Encoded);
    EXPECT_EQ(built.bytes, c.bytes);
    EXPECT_EQ(built.refusal, c.refusal);
    EXPECT_EQ(built.counted, c.counted);
    EXPECT_EQ(built.label, c.bytes ? "\r\n发送指令：说明" : "");
}

const std::u32string kHex1023 = std::u32string(1023 * 2, U'A');
const std::u32string kHex1024 = std::u32string(1024 * 2, U'A');

INSTANTIATE_TEST_SUITE_P(
    CommandBar, RowRules,
    testing::Values(RowCase{"HexKeepsTheTail", U"1A2B3", true, 0, varno::Bytes{0x1A, 0x2B, 0x03}, "", false},
                    RowCase{"HexInvalidCharacter", U"1G", true, 0, std::nullopt,
                            "发送数据长度超出范围！\n第 2 个字符“G”不是十六进制数字", false},
                    RowCase{"Hex1023Bytes", kHex1023, true, 0, varno::Bytes(1023, 0xAA), "", false},
                    RowCase{"Hex1024Bytes", kHex1024, true, 0, std::nullopt,
                            "发送数据长度超出范围！\n共 1024 字节，最多 1023 字节", false},
                    RowCase{"HexEmptySendsNothing", U"", true, 0, varno::Bytes{}, "", false},
                    RowCase{"TextAsItsCodePage", U"AB", false, 0, varno::Bytes{0x41, 0x42}, "", false},
                    RowCase{"TextEmpty", U"", false, 0, varno::Bytes{}, "", false},
                    RowCase{"Text1024Bytes", std::u32string(512, U'中'), false, 0, std::nullopt,
                            "发送数据长度超出范围", false},
                    RowCase{"TextIsNeverExpanded", U"{n}", false, 0, varno::Bytes{'{', 'n', '}'}, "", false},
                    RowCase{"PlaceholderCounter", U"01 {n}", true, 7, varno::Bytes{0x01, 0x07}, "", true},
                    RowCase{"PlaceholderTooLong", kHex1023 + U"{n}", true, 0, std::nullopt,
                            "发送数据长度超出范围！\n共 1024 字节，最多 1023 字节", false}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST(CommandBarRows, TheRunnersHexRowTakesNoPlaceholders) {
    EXPECT_EQ(BuildHexRow(U"59 {n}").bytes, std::nullopt);
    EXPECT_EQ(BuildHexRow(U"59 01").bytes, (varno::Bytes{0x59, 0x01}));
    EXPECT_EQ(EchoLabel("59 01"), "\r\n发送指令：59 01");
}

TEST(CommandBarRows, TimedPeriodIsHeldAtTheMinimum) {
    EXPECT_EQ(TimedPeriodMs(U"50"), 200);
    EXPECT_EQ(TimedPeriodMs(U"abc"), 200);
    EXPECT_EQ(TimedPeriodMs(U"-5"), 200);
    EXPECT_EQ(TimedPeriodMs(U"1000ms"), 1000);
    EXPECT_EQ(TimedPeriodMs(U"99999999999"), 0x7FFFFFFF);
}

TEST(CommandBarRows, RefusalsOnOneLine) {
    EXPECT_EQ(RefusalInBrackets("发送数据长度超出范围！\n共 1024 字节"),
              "发送数据长度超出范围！（共 1024 字节）");
    EXPECT_EQ(RefusalInBrackets("发送数据长度超出范围"), "发送数据长度超出范围");
    EXPECT_EQ(RefusalOnOneLine("发送数据长度超出范围！\n共 1024 字节"),
              "发送数据长度超出范围！ 共 1024 字节");
    EXPECT_EQ(MissingRowRefusal(7), "命令栏没有第 7 行");
}

} // namespace

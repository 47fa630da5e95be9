#include "protocol/commandbar/KeptRows.h"
#include "protocol/commandbar/HexRefusal.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace varno::commandbar;

namespace {

using Rows = std::vector<RowState>;

RowState Hex(std::string command) {
    return {std::move(command), "1000", "", true, false};
}
RowState Text(std::string command) {
    return {std::move(command), "1000", "", false, false};
}
RowState Timed(RowState row) {
    row.timed = true;
    return row;
}
RowState InSequence(RowState row, std::string delay) {
    row.inSequence = true;
    row.delay = std::move(delay);
    return row;
}

// One close and the start after it: the rows shown at close, the file's rows then and at the
// next start (another copy of the console may have saved meanwhile), the rows shown again.
struct CloseAndStart {
    const char* name;
    Rows atClose;
    Rows fileAtClose;
    Rows fileAtStart;
    Rows expected;
};

class RowsAcrossAClose : public testing::TestWithParam<CloseAndStart> {};

TEST_P(RowsAcrossAClose, ComeBackWithTheirTicks) {
    const CloseAndStart& c = GetParam();
    const KeptRows kept = KeepAtClose(c.atClose, c.fileAtClose);
    EXPECT_EQ(RowsAtStart(c.fileAtStart, kept), c.expected);
}

const CloseAndStart kCloses[] = {
    {"saved rows keep their ticks",
     {Hex("59020004010847"), Timed(Text("AB"))},
     {Text("59020004010847"), Text("AB")},
     {Text("59020004010847"), Text("AB")},
     {Hex("59020004010847"), Timed(Text("AB"))}},
    {"a typed row not saved comes back with its tick",
     {Text("AB"), Hex("0102")},
     {Text("AB")},
     {Text("AB")},
     {Text("AB"), Hex("0102")}},
    // The old fault: the tick of an unsaved third row landed on the next row "+" made.
    {"an unsaved ticked row does not leave its tick behind",
     {Text("AB"), Text("CD"), Hex("0102")},
     {Text("AB"), Text("CD")},
     {Text("AB"), Text("CD")},
     {Text("AB"), Text("CD"), Hex("0102")}},
    {"a removed row stays removed",
     {Hex("0102")},
     {Hex("0102"), Text("AB")},
     {Hex("0102"), Text("AB")},
     {Hex("0102")}},
    {"an edited text comes back edited", {Hex("0103")}, {Text("0102")}, {Text("0102")}, {Hex("0103")}},
    {"a file saved elsewhere since wins, ticks only on rows still alike",
     {Hex("0102"), Hex("0304")},
     {Text("0102"), Text("0304")},
     {Text("0102"), Text("AB")},
     {Hex("0102"), Text("AB")}},
    {"saved rows keep their sequence ticks and delays",
     {InSequence(Hex("01"), "250"), Text("AB")},
     {Text("01"), Text("AB")},
     {Text("01"), Text("AB")},
     {InSequence(Hex("01"), "250"), Text("AB")}},
    {"no rows", {}, {}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(KeptRows, RowsAcrossAClose, testing::ValuesIn(kCloses),
                         [](const testing::TestParamInfo<CloseAndStart>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(KeptRows, WithoutAKeptCloseTheFileRowsComeUnticked) {
    EXPECT_EQ(RowsAtStart({Text("AB")}, std::nullopt), Rows{Text("AB")});
}

// A damaged count costs nothing: the file names 715 million rows, the page takes 51.
TEST(RowsOfParamFile, AHugeCountGivesNoMoreRowsThanTheLimit) {
    EXPECT_EQ(RowsOfParamFile({"a"}, 0x7FFFFFFF, 51).size(), 51u);
}

TEST(RowsOfParamFile, ThreeValuesARowAndMissingOnesKeepTheirDefaults) {
    const Rows rows = RowsOfParamFile({"1A2B", "500", "test", "CD"}, 7, 51);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (RowState{"1A2B", "500", "test", false, false}));
    EXPECT_EQ(rows[1], (RowState{"CD", kDefaultPeriod, "", false, false}));
    EXPECT_EQ(ParamValues(rows), (std::vector<std::string>{"1A2B", "500", "test", "CD", "1000", ""}));
}

struct Refusal {
    std::u32string text;
    std::optional<std::string> reason;
};

class HexRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(HexRefusals, NameTheFirstFaultOrNone) {
    EXPECT_EQ(HexRefusalReason(GetParam().text, 1024), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    HexRefusal, HexRefusals,
    testing::Values(Refusal{U"59 02 00 04 01 08 47", std::nullopt}, Refusal{U"1A2B3", std::nullopt},
                    Refusal{U"", std::nullopt}, Refusal{U"5902G0", "第 5 个字符“G”不是十六进制数字"},
                    Refusal{U"0x01", "第 2 个字符“x”不是十六进制数字"},
                    Refusal{U"温度", "第 1 个字符“温”不是十六进制数字"},
                    Refusal{std::u32string(2046, U'0'), std::nullopt},
                    Refusal{std::u32string(2047, U'0'), "共 1024 字节，最多 1023 字节"}));

} // namespace

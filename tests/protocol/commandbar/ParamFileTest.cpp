#include "protocol/commandbar/ParamFile.h"

#include <gtest/gtest.h>

using namespace varno::commandbar;

namespace {

using Values = std::vector<std::string>;

// "测试" and "温度" in the legacy code page.
const std::string kTestGb("\xB2\xE2\xCA\xD4");
const std::string kTemperatureGb("\xCE\xC2\xB6\xC8");

// Writes `newer` over `older` from the start without truncating, as a save does.
std::string Overlay(std::string older, const std::string& newer) {
    older.replace(0, std::min(older.size(), newer.size()), newer);
    return older;
}

} // namespace

TEST(SerializeParamFile, OneRowGivesCountThenValuesEachClosedBySeparator) {
    EXPECT_EQ(SerializeParamFile({"1A2B", "1000", "test"}),
              std::string("3\r\n\r1A2B\r\n\r1000\r\n\rtest\r\n\r"));
}

TEST(SerializeParamFile, NoRowsGivesZeroAlone) {
    EXPECT_EQ(SerializeParamFile({}), std::string("0\r\n\r"));
}

TEST(ParamFileRoundTrip, ValuesComeBackByteForByte) {
    const Values values{"1A 2B 03", "50", kTestGb, "", "1000", "", "AB" + kTemperatureGb, "200", "x\ry"};
    const std::string bytes = SerializeParamFile(values);
    const ParamFileContent content = ParseParamFile(bytes);
    EXPECT_EQ(content.declaredCount, 9);
    EXPECT_EQ(content.values, values);
    EXPECT_EQ(SerializeParamFile(content.values), bytes);
}

TEST(ParamFileRoundTrip, ShorterSaveOverALongerOneLoadsOnlyTheNewValues) {
    const Values twoRows{"0102", "1000", "first", "0304", "2000", "second"};
    const Values oneRow{"AA", "300", kTestGb};
    const std::string file = Overlay(SerializeParamFile(twoRows), SerializeParamFile(oneRow));
    ASSERT_GT(file.size(), SerializeParamFile(oneRow).size()); // the old remainder stays
    const ParamFileContent content = ParseParamFile(file);
    EXPECT_EQ(content.declaredCount, 3);
    EXPECT_EQ(content.values, oneRow);
}

// Wherever the shorter save ends inside the older one, the old remainder (which
// may start with the LF of an old separator) never leaks into the last value.
TEST(ParamFileRoundTrip, ShorterSaveEndingAnywhereInTheOldBytes) {
    const std::string older = SerializeParamFile({"first", "300", kTestGb, "second", "400", kTemperatureGb});
    for (std::size_t length = 0; length < 12; ++length) {
        const Values newer{std::string(length, 'A'), "300", kTestGb};
        const ParamFileContent content = ParseParamFile(Overlay(older, SerializeParamFile(newer)));
        EXPECT_EQ(content.values, newer) << "first value of " << length << " bytes";
    }
}

TEST(ParamFileRoundTrip, LongValuesAndLargeFilesAreReadWhole) {
    const std::string longFrame(3000, 'F');
    Values values;
    for (int row = 0; row < 50; ++row) {
        values.push_back(row == 7 ? longFrame : "0102030405060708090A");
        values.push_back("1000");
        values.push_back(kTemperatureGb + std::to_string(row));
    }
    const std::string bytes = SerializeParamFile(values);
    ASSERT_GT(bytes.size(), 4000u);
    EXPECT_EQ(ParseParamFile(bytes).values, values);
}

struct ParseCase {
    const char* name;
    std::string content;
    long long declaredCount;
    Values values;
};

class ParseParamFileTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseParamFileTest, ReadsCountAndValues) {
    const ParamFileContent content = ParseParamFile(GetParam().content);
    EXPECT_EQ(content.declaredCount, GetParam().declaredCount);
    EXPECT_EQ(content.values, GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParseParamFileTest,
    testing::Values(
        ParseCase{"Empty", "", 0, {}}, ParseCase{"CountWithoutSeparator", "3", 0, {}},
        ParseCase{"CountOnly", "0\r\n\r", 0, {}},
        // The separator wins over a CR LF pair starting with its CR: a line break
        // right behind a separator closes an empty item.
        ParseCase{"LineBreakBehindASeparator",
                  "3\r\n\r\n\r1A2B\r\n\r1000\r\n\rtest\r\n\r",
                  3,
                  {"", "1A2B", "1000"}},
        ParseCase{"CrLfAtTheEndOfAValue", "2\r\n\rab\r\n\n\r\r\n\r", 2, {"ab\n", ""}},
        ParseCase{"LoneCrAndLfInsideValues", "2\r\n\ra\rb\r\n\rc\nd\r\n\r", 2, {"a\rb", "c\nd"}},
        ParseCase{"CrLfInsideAValueReadsAsLf",
                  "3\r\n\r1A\r\n2B\r\n\r1000\r\n\rtest\r\n\r",
                  3,
                  {"1A\n2B", "1000", "test"}},
        ParseCase{"LfCrSeparatorsAlsoSplit", "3\n\r1A2B\n\r1000\n\rtest\n\r", 3, {"1A2B", "1000", "test"}},
        ParseCase{"TruncatedInsideAValue", "6\r\n\r1A\r\n\r1000\r\n\rde", 6, {"1A", "1000"}},
        ParseCase{"TruncatedInsideASeparator", "3\r\n\r1A\r\n", 3, {}},
        ParseCase{"CountBeyondTheValues", "100\r\n\ra\r\n\rb\r\n\r", 100, {"a", "b"}},
        ParseCase{"CountBelowTheValues", "2\r\n\ra\r\n\rb\r\n\rc\r\n\r", 2, {"a", "b"}},
        ParseCase{"CountNotAMultipleOfThree", "4\r\n\ra\r\n\rb\r\n\rc\r\n\rd\r\n\r", 4, {"a", "b", "c", "d"}},
        ParseCase{"NegativeCount", "-3\r\n\ra\r\n\rb\r\n\rc\r\n\r", 0, {}},
        ParseCase{"CountIsNotANumber", "x\r\n\ra\r\n\r", 0, {}},
        ParseCase{"CountWithTrailingText", "3 rows\r\n\ra\r\n\rb\r\n\rc\r\n\r", 3, {"a", "b", "c"}},
        ParseCase{"HugeCountSaturates", "99999999999\r\n\ra\r\n\r", 0x7FFFFFFF, {"a"}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

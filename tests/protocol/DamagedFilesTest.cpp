// Clone sources and parameter files as they turn up in the field: random bytes, 10 MB
// files, Chinese text saved as UTF-8 instead of the legacy code page. None may hang the
// reader, take unbounded memory or be mistaken for good data.
#include "protocol/DownlinkFrame.h"
#include "protocol/clone/CloneFile.h"
#include "protocol/commandbar/ParamFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace varno;

namespace {

constexpr std::size_t kTenMegabytes = 10u << 20;

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string GoodCloneLine(std::uint8_t seed) {
    CloneGroup group{};
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i] = static_cast<std::uint8_t>(i * 13 + seed);
    return FormatCloneLine(group);
}

// "温度传感器 " repeated to a clone line's length, in UTF-8.
std::string Utf8ChineseLine() {
    std::string line;
    while (line.size() < kCloneLineChars)
        line += "温度传感器 ";
    return line + "\r\r\n";
}

struct CloneSourceCase {
    const char* name;
    std::string (*content)(); // made when the case runs, not when the cases are listed
    std::size_t goodLines;    // Data lines before the first Damaged line or the end
    bool damaged;             // a Damaged line stops the write
};

class DamagedCloneSource : public ::testing::TestWithParam<CloneSourceCase> {};

// Reads the source as the clone write does, in the reader's own chunks, until End or the
// first Damaged line; the number of reads is bounded by the source's size.
TEST_P(DamagedCloneSource, EndsOrStopsAtTheDamage) {
    const std::string content = GetParam().content();
    std::size_t offset = 0;
    std::size_t pulls = 0;
    CloneLineReader reader([&](char* buffer, std::size_t size) {
        ++pulls;
        const std::size_t n = std::min(size, content.size() - offset);
        std::copy_n(content.data() + offset, n, buffer);
        offset += n;
        return n;
    });
    std::size_t good = 0;
    CloneLine line = reader.ReadCloneLine();
    for (; line.kind == CloneLine::Kind::Data; line = reader.ReadCloneLine())
        ++good;
    EXPECT_EQ(good, GetParam().goodLines);
    EXPECT_EQ(line.kind == CloneLine::Kind::Damaged, GetParam().damaged);
    EXPECT_LE(pulls, content.size() / 4096 + 2); // read in large chunks, never byte by byte
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCloneSource,
    ::testing::Values(
        CloneSourceCase{"TenMegabytesOfRandomBytes", [] { return RandomBytes(kTenMegabytes, 1); }, 0, true},
        CloneSourceCase{"GoodLinesThenTenMegabytesOfRandomBytes",
                        [] { return GoodCloneLine(1) + GoodCloneLine(2) + RandomBytes(kTenMegabytes, 2); }, 2,
                        true},
        CloneSourceCase{"TenMegabytesWithoutALineEnd", [] { return std::string(kTenMegabytes, '7'); }, 0,
                        true},
        CloneSourceCase{"TenMegabytesOfBlankLines",
                        [] { return GoodCloneLine(3) + std::string(kTenMegabytes, '\n'); }, 1, false},
        CloneSourceCase{"ChineseTextInUtf8",
                        [] { return GoodCloneLine(4) + Utf8ChineseLine() + GoodCloneLine(5); }, 1, true},
        CloneSourceCase{"HexDigitsAsFullWidthUtf8",
                        [] {
                            std::string line;
                            for (std::size_t i = 0; i < kCloneGroupBytes; ++i)
                                line += "０１ "; // full-width digits: 7 bytes a cell
                            return line + "\r\r\n";
                        },
                        0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedParamFile, TenMegabytesOfRandomBytesYieldAtMostTheDeclaredValues) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::string content = (seed == 1 ? "" : "150\r\n\r") + RandomBytes(kTenMegabytes, seed);
        const commandbar::ParamFileContent parsed = commandbar::ParseParamFile(content);
        EXPECT_GE(parsed.declaredCount, 0);
        EXPECT_LE(static_cast<long long>(parsed.values.size()), std::max(parsed.declaredCount, 0LL));
        std::size_t bytes = 0;
        for (const std::string& value : parsed.values)
            bytes += value.size();
        EXPECT_LE(bytes, content.size());
        if (seed != 1) {
            EXPECT_EQ(parsed.declaredCount, 150);
        }
    }
}

TEST(DamagedParamFile, AHugeCountOnATinyFileReadsOnlyWhatIsThere) {
    const commandbar::ParamFileContent parsed =
        commandbar::ParseParamFile("99999999999999999999\r\n\rA\r\n\r");
    EXPECT_EQ(parsed.declaredCount, 0x7FFFFFFF);
    EXPECT_EQ(parsed.values, std::vector<std::string>{"A"});
}

// The reader takes bytes as they stand: UTF-8 text comes back byte for byte, and only the
// window's code page conversion decides how it looks.
TEST(DamagedParamFile, Utf8TextIsKeptByteForByte) {
    const std::vector<std::string> values{"01 02", "1000", "温度传感器"};
    const std::string content = commandbar::SerializeParamFile(values) + RandomBytes(1000, 4);
    EXPECT_EQ(commandbar::ParseParamFile(content).values, values);
}

} // namespace

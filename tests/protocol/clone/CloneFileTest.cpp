#include "protocol/clone/CloneFile.h"
#include "protocol/clone/CloneFrames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace varno;

namespace {

// A group whose every byte tells where it sits.
CloneGroup SampleGroup(std::uint8_t seed) {
    CloneGroup group{};
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return group;
}

std::string HexLine(const CloneGroup& group) {
    std::string line;
    char cell[4];
    for (std::uint8_t b : group) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        line += cell;
    }
    return line;
}

CloneLineReader::Pull PullFrom(const std::string& data, std::size_t chunk = 1 << 20) {
    auto offset = std::make_shared<std::size_t>(0);
    return [&data, offset, chunk](char* buffer, std::size_t size) {
        const std::size_t n = std::min({size, chunk, data.size() - *offset});
        std::copy_n(data.data() + *offset, n, buffer);
        *offset += n;
        return n;
    };
}

std::vector<CloneLine> ReadAll(const std::string& data, std::size_t chunk = 1 << 20) {
    CloneLineReader reader(PullFrom(data, chunk));
    std::vector<CloneLine> lines;
    for (int guard = 0; guard < 10000; ++guard) {
        lines.push_back(reader.ReadCloneLine());
        if (lines.back().kind == CloneLine::Kind::End)
            break;
    }
    return lines;
}

std::vector<CloneLine::Kind> Kinds(const std::vector<CloneLine>& lines) {
    std::vector<CloneLine::Kind> kinds;
    for (const CloneLine& line : lines)
        kinds.push_back(line.kind);
    return kinds;
}

using K = CloneLine::Kind;

} // namespace

TEST(CloneFileLine, HexPairsWithBlanksEndingInCrCrLf) {
    const CloneGroup group = SampleGroup(3);
    const std::string line = FormatCloneLine(group);
    ASSERT_EQ(line.size(), 1536u + 3u);
    EXPECT_EQ(line.substr(0, 1536), HexLine(group));
    EXPECT_EQ(line.substr(1536), std::string("\x0D\x0D\x0A"));
    // Frame k, byte j starts at character 96k + 3j.
    EXPECT_EQ(line.substr(96 * 5 + 3 * 14, 2), HexLine(group).substr((5 * 32 + 14) * 3, 2));
}

TEST(CloneFileLine, NameCarriesDateAndTimeOfCreation) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    EXPECT_EQ(CloneFileName(t), "档案数据20240305-070809.txt");
}

TEST(CloneFileLine, PayloadTakesPositionThenDataBytesOfEachFrame) {
    const CloneGroup group = SampleGroup(11);
    const CloneLine line = ParseCloneLine(HexLine(group));
    ASSERT_EQ(line.kind, K::Data);
    EXPECT_EQ(line.high, group[9]);
    EXPECT_EQ(line.low, group[11]);
    EXPECT_EQ(line.payload[0], group[9]);
    EXPECT_EQ(line.payload[1], group[10]);
    EXPECT_EQ(line.payload[2], group[11]);
    EXPECT_EQ(line.payload[3], 0);
    for (std::size_t k = 0; k < 16; ++k) {
        for (std::size_t j = 0; j < 16; ++j)
            EXPECT_EQ(line.payload[4 + 16 * k + j], group[32 * k + 14 + j]) << k << "," << j;
    }
}

struct EndingCase {
    const char* name;
    std::string between; // after the first line
    std::string after;   // after the last line
};

class CloneFileEndings : public ::testing::TestWithParam<EndingCase> {};

TEST_P(CloneFileEndings, EveryLineLoadsAndTheFileEnds) {
    const CloneGroup a = SampleGroup(1), b = SampleGroup(2);
    const std::string data = HexLine(a) + GetParam().between + HexLine(b) + GetParam().after;
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
        const std::vector<CloneLine> lines = ReadAll(data, chunk);
        ASSERT_EQ(Kinds(lines), (std::vector<K>{K::Data, K::Data, K::End})) << chunk;
        EXPECT_EQ(lines[0].payload, ParseCloneLine(HexLine(a)).payload);
        EXPECT_EQ(lines[1].payload, ParseCloneLine(HexLine(b)).payload);
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, CloneFileEndings,
                         ::testing::Values(EndingCase{"Lf", "\n", "\n"}, EndingCase{"CrLf", "\r\n", "\r\n"},
                                           EndingCase{"CrCrLf", "\r\r\n", "\r\r\n"},
                                           EndingCase{"NoFinalEnd", "\r\r\n", ""},
                                           EndingCase{"TrailingBlankLines", "\r\r\n", "\r\r\n\r\n \n\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    std::function<std::string(std::string)> damage; // applied to one good line without its end
    std::vector<K> kinds;                           // of: good line, damaged line, good line
};

class CloneFileDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(CloneFileDamage, DamagedLineIsReported) {
    const std::string good = HexLine(SampleGroup(5));
    const std::string data = good + "\r\r\n" + GetParam().damage(good) + "\r\r\n" + good + "\r\r\n";
    EXPECT_EQ(Kinds(ReadAll(data)), GetParam().kinds);
}

const std::vector<K> kMiddleDamaged{K::Data, K::Damaged, K::Data, K::End};
const std::vector<K> kAllGood{K::Data, K::Data, K::Data, K::End};

INSTANTIATE_TEST_SUITE_P(
    Lines, CloneFileDamage,
    ::testing::Values(
        DamageCase{"Short", [](std::string s) { return s.substr(0, 1000); }, kMiddleDamaged},
        DamageCase{"NonHexInDataBytes", [](std::string s) { return s.replace(96 * 3 + 42, 1, "G"); },
                   kMiddleDamaged},
        DamageCase{"NonHexInUnusedByte", [](std::string s) { return s.replace(0, 1, "Z"); }, kMiddleDamaged},
        DamageCase{"MissingSeparator", [](std::string s) { return s.replace(2, 1, "-"); }, kMiddleDamaged},
        DamageCase{"HighBytes", [](std::string s) { return s.replace(300, 3, "\xB5\xB5 "); }, kMiddleDamaged},
        // A blank line counts as the end only at the end: here it must not end the write as done,
        // and the line after it is read whole.
        DamageCase{"BlankLineInTheMiddle", [](std::string) { return std::string(); }, kMiddleDamaged},
        DamageCase{"BlankLinesInTheMiddle",
                   [](std::string) { return std::string("\r\r\n \r\r\n"); },
                   {K::Data, K::Damaged, K::Damaged, K::Damaged, K::Data, K::End}},
        DamageCase{"LowerCaseDigits",
                   [](std::string s) {
                       std::transform(s.begin(), s.end(), s.begin(), ::tolower);
                       return s;
                   },
                   kAllGood},
        DamageCase{"LastBlankMissing", [](std::string s) { return s.substr(0, 1535); }, kAllGood},
        DamageCase{"TextAfterCharacter1536", [](std::string s) { return s + "garbage \xFF\r"; }, kAllGood},
        DamageCase{"TenMegabyteLine", [](std::string s) { return s + std::string(10 << 20, 'Q'); },
                   kAllGood}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CloneFileReader, RandomBytesNeverOverrunAndAlwaysEnd) {
    std::mt19937 random(1234);
    const std::string good = HexLine(SampleGroup(9));
    for (int round = 0; round < 200; ++round) {
        std::string data(random() % 5000, '\0');
        for (char& c : data)
            c = static_cast<char>(random() % 4 == 0 ? "\r\n 0A"[random() % 5] : random() % 256);
        if (round % 2 == 0)
            data.insert(random() % (data.size() + 1), "\n" + good + "\n");
        const std::vector<CloneLine> lines = ReadAll(data, 1 + random() % 300);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().kind, K::End) << round;
    }
}

TEST(CloneFileReader, EmptySourceEndsAtOnce) {
    EXPECT_EQ(Kinds(ReadAll("")), (std::vector<K>{K::End}));
    CloneLineReader noSource(nullptr);
    EXPECT_EQ(noSource.ReadCloneLine().kind, K::End);
}

TEST(CloneFileLine, MarkGoesBeforeTheExtension) {
    EXPECT_EQ(MarkedCloneFileName("档案数据20240305-070809.txt", "2"), "档案数据20240305-070809-2.txt");
    EXPECT_EQ(MarkedCloneFileName("档案数据20240305-070809-2.txt", kUnfinishedMark),
              "档案数据20240305-070809-2-未完成.txt");
    EXPECT_EQ(MarkedCloneFileName("no-extension", "2"), "no-extension-2.txt");
}

struct CheckCase {
    const char* name;
    std::string data;
    CloneSourceCheck check;
};

class CloneFileCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CloneFileCheck, CountsEveryLineAndTheDamagedOnes) {
    const CheckCase& c = GetParam();
    const CloneSourceCheck check = CheckCloneSource(PullFrom(c.data, 100));
    EXPECT_EQ(check.lines, c.check.lines);
    EXPECT_EQ(check.damaged, c.check.damaged);
    EXPECT_EQ(check.firstDamaged, c.check.firstDamaged);
}

const std::string kGood = HexLine(SampleGroup(1)) + "\r\r\n";

INSTANTIATE_TEST_SUITE_P(
    Sources, CloneFileCheck,
    ::testing::Values(CheckCase{"Empty", "", {0, 0, 0}}, CheckCase{"OnlyLineEnds", "\r\r\n\n", {0, 0, 0}},
                      CheckCase{"ThreeLines", kGood + kGood + kGood, {3, 0, 0}},
                      CheckCase{"DamagedLineCounts", kGood + "xx\n" + kGood, {3, 1, 2}},
                      CheckCase{"SeveralDamaged", kGood + "xx\n" + kGood + "\n\n" + kGood + "yy", {7, 4, 2}},
                      CheckCase{"PastAFullImage",
                                [] {
                                    std::string data;
                                    for (int i = 0; i < kClonePositions + 5; ++i)
                                        data += kGood;
                                    return data + "zz\n";
                                }(),
                                {kClonePositions + 6, 1, kClonePositions + 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CloneFrames, ReadRequestForAPosition) {
    EXPECT_EQ(BuildCloneReadRequest(0, 0), (Bytes{0x59, 0x06, 0x00, 0x0B, 0x03, 0, 0, 0, 0, 0x0F, 0x47}));
    EXPECT_EQ(BuildCloneReadRequest(1, 128),
              (Bytes{0x59, 0x06, 0x00, 0x0B, 0x03, 0x01, 0x00, 0x80, 0x00, 0x90, 0x47}));
}

TEST(CloneFrames, WriteCommandIs267BytesWithChecksumOverHeaderAndPayload) {
    const CloneLine line = ParseCloneLine(HexLine(SampleGroup(21)));
    const Bytes command = BuildCloneWriteCommand(line);
    ASSERT_EQ(command.size(), kCloneWriteCommandBytes);
    EXPECT_EQ(Bytes(command.begin(), command.begin() + 5), (Bytes{0x59, 0x06, 0x01, 0x0B, 0x04}));
    EXPECT_TRUE(std::equal(line.payload.begin(), line.payload.end(), command.begin() + 5));
    std::uint8_t x = 0;
    for (std::size_t i = 1; i < 265; ++i)
        x ^= command[i];
    EXPECT_EQ(command[265], static_cast<std::uint8_t>(x + 1));
    EXPECT_EQ(command[266], 0x47);
}

/*
 * Checks that two lists of lines become a shortest edit and that the edit prints as unified-diff
 * hunks. EditScript compares the lists and returns marked lines with their positions; UnifiedHunks
 * then takes the text at those positions from whichever lists it is given. The table cases fix the
 * printed form with one line of context, while a loop over generated lists checks the edit against
 * a separately computed longest common subsequence.
 */
#include "LineDiff.h"

#include <gtest/gtest.h>

using namespace varno::diff;

namespace {

using Lines = std::vector<std::string>;

struct DiffCase {
    const char* name;
    Lines a;
    Lines b;
    std::string hunks;
};

class UnifiedDiff : public testing::TestWithParam<DiffCase> {};

TEST_P(UnifiedDiff, ListsTheShortestEditWithBothPositions) {
    const DiffCase& c = GetParam();
    EXPECT_EQ(UnifiedHunks(EditScript(c.a, c.b), c.a, c.b, 1), c.hunks);
}

const Lines kFive{"1", "2", "3", "4", "5"};

INSTANTIATE_TEST_SUITE_P(
    Cases, UnifiedDiff,
    testing::Values(
        DiffCase{"Equal", kFive, kFive, ""}, DiffCase{"BothEmpty", {}, {}, ""},
        DiffCase{"Changed", kFive, {"1", "2", "x", "4", "5"}, "@@ -2,3 +2,3 @@\n 2\n-3\n+x\n 4\n"},
        DiffCase{"Inserted", kFive, {"1", "2", "3", "new", "4", "5"}, "@@ -3,2 +3,3 @@\n 3\n+new\n 4\n"},
        DiffCase{"Deleted", kFive, {"1", "3", "4", "5"}, "@@ -1,3 +1,2 @@\n 1\n-2\n 3\n"},
        DiffCase{"IntoEmpty", {"a", "b"}, {}, "@@ -1,2 +0,0 @@\n-a\n-b\n"},
        DiffCase{"FromEmpty", {}, {"a"}, "@@ -0,0 +1,1 @@\n+a\n"},
        DiffCase{"TwoHunksApart",
                 {"a", "1", "2", "3", "4", "5", "b"},
                 {"A", "1", "2", "3", "4", "5", "B"},
                 "@@ -1,2 +1,2 @@\n-a\n+A\n 1\n@@ -6,2 +6,2 @@\n 5\n-b\n+B\n"},
        DiffCase{
            "NearChangesJoin", {"a", "1", "b"}, {"A", "1", "B"}, "@@ -1,3 +1,3 @@\n-a\n+A\n 1\n-b\n+B\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Shown lines may differ from the compared ones (those are masked): the listing shows them.
TEST(UnifiedDiff, ShowsTheLinesAsGivenWhileComparingMaskedOnes) {
    const Lines masked{"T=…", "x"};
    const Lines shownA{"T=1", "x"};
    const Lines shownB{"T=2", "y"};
    const Lines maskedB{"T=…", "y"};
    EXPECT_EQ(UnifiedHunks(EditScript(masked, maskedB), shownA, shownB, 1),
              "@@ -1,2 +1,2 @@\n T=1\n-x\n+y\n");
}

} // namespace

namespace {

// Any two lists: the edit keeps a's lines in order, yields b, and is no longer than the plain
// longest-common-subsequence edit.
TEST(EditScript, TurnsAIntoBByTheShortestEdit) {
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 11, so empty lists can come up too.
        Lines a(next() % 12), b(next() % 12);
        for (std::string& line : a)
            line = std::string(1, static_cast<char>('a' + next() % 3));
        for (std::string& line : b)
            line = std::string(1, static_cast<char>('a' + next() % 3));
        std::vector<std::vector<std::size_t>> lcs(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
        // Filled from the ends, since each cell needs the ones after it; the extra last row and
        // column stay 0.
        for (std::size_t i = a.size(); i-- > 0;)
            for (std::size_t j = b.size(); j-- > 0;)
                lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        Lines fromA, built;
        std::size_t kept = 0;
        for (const DiffLine& line : EditScript(a, b)) {
            if (line.side != DiffLine::Side::Second)
                fromA.push_back(a[line.first]);
            if (line.side != DiffLine::Side::First)
                built.push_back(line.side == DiffLine::Side::Both ? a[line.first] : b[line.second]);
            if (line.side == DiffLine::Side::Both) {
                EXPECT_EQ(a[line.first], b[line.second]);
                ++kept;
            }
        }
        EXPECT_EQ(fromA, a);
        EXPECT_EQ(built, b);
        // An edit has a.size() + b.size() - 2 * kept changes, so keeping the most lines makes it
        // shortest.
        EXPECT_EQ(kept, lcs[0][0]);
    }
}

} // namespace

/*
 * Finds a shortest line edit between two texts with Myers' greedy search and prints it as unified
 * hunks. EditScript tries 0, 1, 2 and more edits, saving the state each round began with, and
 * Backtrack follows those states from the end to recover the path. UnifiedHunks takes its text
 * from separate lists by line number, so these must run parallel to the lists compared, though
 * their wording may differ.
 */
#include "LineDiff.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace varno::diff {

namespace {

using Index = std::ptrdiff_t;

// The furthest x on each diagonal k in [-d, d] when round d of the search began.
struct Round {
    Index d = 0;
    // Holds 2d + 1 entries, with diagonal k at index k + d. Only diagonals that d - 1 edits can
    // reach are filled; the others stay 0.
    std::vector<Index> x;
    Index At(Index k) const { return x[static_cast<std::size_t>(k + d)]; }
};

// Down takes a line from the second text, right drops one from the first; a tie goes right. Search
// and backtracking must share this rule, or the way back would leave the path that was found.
bool GoesDown(const Round& round, Index k) {
    return k == -round.d || (k != round.d && round.At(k - 1) < round.At(k + 1));
}

// Walks the rounds back from the end, collecting the edit in reverse.
std::vector<DiffLine> Backtrack(const std::vector<Round>& rounds, Index x, Index y) {
    std::vector<DiffLine> edit;
    for (auto round = rounds.rbegin(); round != rounds.rend(); ++round) {
        const Index k = x - y;
        const bool down = GoesDown(*round, k);
        const Index previousK = down ? k + 1 : k - 1;
        const Index previousX = round->d == 0 ? 0 : round->At(previousK);
        const Index previousY = previousX - previousK;
        // Undoes the run of equal lines that followed the round's edit. After a step down it stops
        // at x == previousX, after a step right at y == previousY. For {A, B} against {B} it goes
        // from (2, 1) to (1, 0), and the step right then yields the dropped A.
        while (x > previousX && y > previousY && x > 0 && y > 0) {
            --x;
            --y;
            edit.push_back({DiffLine::Side::Both, static_cast<std::size_t>(x), static_cast<std::size_t>(y)});
        }
        if (round->d == 0)
            break;
        // The side without a line still records its position, because UnifiedHunks reads both
        // starts from a hunk's first entry, whatever its side.
        if (down)
            edit.push_back(
                {DiffLine::Side::Second, static_cast<std::size_t>(x), static_cast<std::size_t>(--y)});
        else
            edit.push_back(
                {DiffLine::Side::First, static_cast<std::size_t>(--x), static_cast<std::size_t>(y)});
    }
    std::reverse(edit.begin(), edit.end());
    return edit;
}

// Start counts from 0: start 5 gives "6,2" for two lines and "5,0" for none.
std::string Range(std::size_t start, std::size_t count) {
    // A unified range counts from 1; an empty one names the line before it.
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

} // namespace

// Rounds keep only the diagonals they can reach, so memory grows with the square of the
// number of differences, not with the files.
std::vector<DiffLine> EditScript(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const auto n = static_cast<Index>(a.size());
    const auto m = static_cast<Index>(b.size());
    std::vector<Round> rounds;
    Round current{0, {0}};
    for (Index d = 0;; ++d) {
        // One diagonal wider on each side than the current round, so the next round can look up
        // its neighbours without leaving the vector.
        Round next{d + 1, std::vector<Index>(static_cast<std::size_t>(2 * d + 3), 0)};
        for (Index k = -d; k <= d; k += 2) {
            Index x = d == 0 ? 0 : GoesDown(current, k) ? current.At(k + 1) : current.At(k - 1) + 1;
            Index y = x - k;
            while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
                ++x;
                ++y;
            }
            next.x[static_cast<std::size_t>(k + d + 1)] = x;
            if (x >= n && y >= m) {
                // The last round is saved too, since Backtrack begins with it.
                rounds.push_back(std::move(current));
                return Backtrack(rounds, n, m);
            }
        }
        rounds.push_back(std::exchange(current, std::move(next)));
    }
}

std::string UnifiedHunks(const std::vector<DiffLine>& edit, const std::vector<std::string>& shownA,
                         const std::vector<std::string>& shownB, std::size_t context) {
    std::string out;
    std::size_t at = 0;
    while (at < edit.size()) {
        const auto change =
            std::find_if(edit.begin() + static_cast<Index>(at), edit.end(),
                         [](const DiffLine& line) { return line.side != DiffLine::Side::Both; });
        if (change == edit.end())
            break;
        const std::size_t first = static_cast<std::size_t>(change - edit.begin());
        // Compared by addition because the values are unsigned: with 3 lines of context, a change
        // at entry 1 would otherwise wrap below zero. Starting no earlier than `at` keeps hunks
        // from overlapping.
        const std::size_t begin = first >= at + context ? first - context : at;
        // The hunk runs on while the next change comes within twice the context.
        std::size_t lastChange = first;
        // With a context of 3, changes at entries 10 and 16 share a hunk. With 10 and 17 the first
        // hunk ends before entry 14 and the second begins there.
        for (std::size_t i = first; i < edit.size() && i - lastChange <= 2 * context; ++i)
            if (edit[i].side != DiffLine::Side::Both)
                lastChange = i;
        const std::size_t end = std::min(edit.size(), lastChange + 1 + context);
        std::size_t countA = 0;
        std::size_t countB = 0;
        std::string body;
        for (std::size_t i = begin; i < end; ++i) {
            const DiffLine& line = edit[i];
            switch (line.side) {
            case DiffLine::Side::Both:
                body += " " + shownA[line.first] + "\n";
                ++countA;
                ++countB;
                break;
            case DiffLine::Side::First:
                body += "-" + shownA[line.first] + "\n";
                ++countA;
                break;
            case DiffLine::Side::Second:
                body += "+" + shownB[line.second] + "\n";
                ++countB;
                break;
            }
        }
        out += "@@ -" + Range(edit[begin].first, countA) + " +" + Range(edit[begin].second, countB) +
               " @@\n" + body;
        at = end;
    }
    return out;
}

} // namespace varno::diff

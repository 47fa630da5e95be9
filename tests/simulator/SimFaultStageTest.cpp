// The fault stage on its own: frames in, what leaves and when out, for each fault.
#include "sim/FaultStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace varno;
using namespace varno::sim;

namespace {

constexpr std::uint64_t kStart = 1'700'000'000'000;
constexpr int kFrames = 4000;

// Frames told apart by bytes 9-10; the rest as an answer looks.
Reply Numbered(int n) {
    UplinkFrame frame = DataAnswer(StampAt(kStart));
    PutU16(frame, 9, static_cast<std::uint16_t>(n));
    return {frame, "frame " + std::to_string(n)};
}

int NumberOf(const Outgoing& out) {
    return out.bytes.size() >= 11 ? out.bytes[9] | (out.bytes[10] << 8) : -1;
}

struct StageRun {
    std::vector<Outgoing> sent;
    std::vector<Outgoing> dropped;
    FaultCounts counts;
};

// `frames` frames, one a millisecond, then long enough for every delay and hold to end.
StageRun Pass(const LinkFaults& faults, std::uint64_t seed, int frames = kFrames) {
    FaultStage stage(faults, seed);
    StageRun run;
    const auto take = [&](std::uint64_t now) {
        for (Outgoing& out : stage.TakeDue(now))
            (out.dropped ? run.dropped : run.sent).push_back(std::move(out));
    };
    for (int n = 0; n < frames; ++n) {
        stage.Submit({Numbered(n)}, Route::Answer, kStart + n);
        take(kStart + n);
    }
    take(kStart + frames + 700'000);
    run.counts = stage.counts();
    return run;
}

// Every fault at once, each with probability `p`, delays up to `delayMs`.
LinkFaults Everything(double p, std::uint32_t delayMs) {
    return {p, p, p, p, p, DelayRange{0, delayMs}};
}

struct RateCase {
    const char* name;
    double LinkFaults::*fault;
    std::uint64_t FaultCounts::*count;
};

const RateCase kRates[] = {
    {"drop", &LinkFaults::drop, &FaultCounts::dropped},
    {"corrupt", &LinkFaults::corrupt, &FaultCounts::corrupted},
    {"truncate", &LinkFaults::truncate, &FaultCounts::truncated},
    {"duplicate", &LinkFaults::duplicate, &FaultCounts::duplicated},
};

} // namespace

// Each probability hits about that share of the frames, for any seed, and never or always at
// 0 and 1.
TEST(FaultStage, EachFaultHitsItsShareOfTheFrames) {
    for (const RateCase& rate : kRates) {
        for (const double p : {0.0, 0.05, 0.3, 0.5, 1.0}) {
            for (const std::uint64_t seed : {1ULL, 2ULL, 99ULL}) {
                SCOPED_TRACE(std::string(rate.name) + " " + std::to_string(p) + " seed " +
                             std::to_string(seed));
                LinkFaults faults;
                faults.*rate.fault = p;
                const StageRun run = Pass(faults, seed);
                const double hits = static_cast<double>(run.counts.*rate.count);
                EXPECT_NEAR(hits, p * kFrames, 0.03 * kFrames);
                if (p == 0.0 || p == 1.0) {
                    EXPECT_EQ(hits, p * kFrames);
                }
            }
        }
    }
}

// The frames that leave agree with the counts: dropped ones are only reported, repeats
// add one each.
TEST(FaultStage, WhatLeavesAgreesWithTheCounts) {
    const StageRun run = Pass(Everything(0.2, 40), 7);
    EXPECT_EQ(run.dropped.size(), run.counts.dropped);
    EXPECT_EQ(run.sent.size(), kFrames - run.counts.dropped + run.counts.duplicated);
    const auto cut = std::count_if(run.sent.begin(), run.sent.end(), [](const Outgoing& out) {
        return out.bytes.size() < kUplinkFrameSize && out.note.find("(repeated)") == std::string::npos;
    });
    EXPECT_EQ(static_cast<std::uint64_t>(cut), run.counts.truncated);
}

// Without drops, repeats or swaps the n-th frame out is frame n: where it differs from it.
std::vector<std::size_t> Differences(const StageRun& run, std::size_t n) {
    const UplinkFrame original = Numbered(static_cast<int>(n)).frame;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < run.sent[n].bytes.size(); ++i) {
        if (run.sent[n].bytes[i] != original[i])
            at.push_back(i);
    }
    return at;
}

TEST(FaultStage, ADamagedFrameHasExactlyOneByteChangedAndKeepsItsLength) {
    LinkFaults faults;
    faults.corrupt = 1.0;
    const StageRun run = Pass(faults, 3, 500);
    ASSERT_EQ(run.sent.size(), 500U);
    std::set<std::size_t> positions;
    for (std::size_t n = 0; n < run.sent.size(); ++n) {
        ASSERT_EQ(run.sent[n].bytes.size(), kUplinkFrameSize);
        const std::vector<std::size_t> changed = Differences(run, n);
        ASSERT_EQ(changed.size(), 1U) << run.sent[n].note;
        positions.insert(changed[0]);
        EXPECT_NE(run.sent[n].note.find("(byte " + std::to_string(changed[0]) + " changed"),
                  std::string::npos);
    }
    EXPECT_EQ(positions.size(), kUplinkFrameSize); // any byte may be hit, the lead byte too
}

TEST(FaultStage, ACutFrameIsAShorterPrefixOfItself) {
    LinkFaults faults;
    faults.truncate = 1.0;
    const StageRun run = Pass(faults, 4, 500);
    ASSERT_EQ(run.sent.size(), 500U);
    std::set<std::size_t> sizes;
    for (std::size_t n = 0; n < run.sent.size(); ++n) {
        ASSERT_GE(run.sent[n].bytes.size(), 1U);
        ASSERT_LT(run.sent[n].bytes.size(), kUplinkFrameSize);
        sizes.insert(run.sent[n].bytes.size());
        EXPECT_TRUE(Differences(run, n).empty());
    }
    EXPECT_EQ(sizes.size(), kUplinkFrameSize - 1);
}

TEST(FaultStage, ARepeatFollowsItsFrameAtOnce) {
    LinkFaults faults;
    faults.duplicate = 1.0;
    const StageRun run = Pass(faults, 5, 50);
    ASSERT_EQ(run.sent.size(), 100U);
    for (std::size_t i = 0; i < run.sent.size(); i += 2) {
        EXPECT_EQ(run.sent[i].bytes, run.sent[i + 1].bytes);
        EXPECT_EQ(NumberOf(run.sent[i]), static_cast<int>(i / 2));
        EXPECT_NE(run.sent[i + 1].note.find("(repeated)"), std::string::npos);
    }
}

// Swapped in pairs: the frame drawn waits for the next, which never waits itself.
TEST(FaultStage, ASwappedFrameLeavesRightAfterTheNext) {
    LinkFaults faults;
    faults.reorder = 1.0;
    const StageRun run = Pass(faults, 6, 6);
    std::vector<int> order;
    for (const Outgoing& out : run.sent)
        order.push_back(NumberOf(out));
    EXPECT_EQ(order, (std::vector<int>{1, 0, 3, 2, 5, 4}));
    EXPECT_EQ(run.counts.reordered, 3U);
}

// A frame held for a swap that nothing follows leaves alone, late, and is no swap.
TEST(FaultStage, AHeldFrameWithoutSuccessorLeavesAfterTheHold) {
    LinkFaults faults;
    faults.reorder = 1.0;
    FaultStage stage(faults, 1);
    stage.Submit({Numbered(0)}, Route::Unprompted, kStart);
    EXPECT_TRUE(stage.TakeDue(kStart).empty());
    ASSERT_EQ(stage.NextDue(), kStart + FaultStage::kReorderHoldMs);
    EXPECT_TRUE(stage.TakeDue(kStart + FaultStage::kReorderHoldMs - 1).empty());
    const std::vector<Outgoing> late = stage.TakeDue(kStart + FaultStage::kReorderHoldMs);
    ASSERT_EQ(late.size(), 1U);
    EXPECT_EQ(late[0].route, Route::Unprompted);
    EXPECT_NE(late[0].note.find("no frame followed"), std::string::npos);
    EXPECT_EQ(stage.counts().reordered, 0U);
    EXPECT_FALSE(stage.NextDue());
}

// Delays fall in the range, and a later frame never overtakes an earlier, late one.
TEST(FaultStage, DelaysStayInTheirRangeAndKeepTheOrder) {
    struct Case {
        DelayRange range;
        std::optional<std::uint64_t> delayed; // frames drawn late, when it is certain
    };
    for (const Case& c : {Case{{0, 0}, 0}, Case{{250, 250}, 200}, Case{{100, 900}, 200}, Case{{0, 1}, {}}}) {
        SCOPED_TRACE(std::to_string(c.range.lowMs) + "-" + std::to_string(c.range.highMs));
        LinkFaults faults;
        faults.delay = c.range;
        FaultStage stage(faults, 11);
        std::vector<Outgoing> sent;
        for (int n = 0; n < 200; ++n)
            stage.Submit({Numbered(n)}, Route::Answer, kStart + 10 * n);
        std::uint64_t lastDue = 0;
        for (std::uint64_t now = kStart; now <= kStart + 3000; ++now) {
            for (Outgoing& out : stage.TakeDue(now)) {
                const std::uint64_t submitted = kStart + 10 * static_cast<std::uint64_t>(NumberOf(out));
                EXPECT_GE(out.dueMs, submitted + c.range.lowMs);
                EXPECT_GE(out.dueMs, lastDue);
                EXPECT_LE(out.dueMs, now);
                lastDue = out.dueMs;
                sent.push_back(std::move(out));
            }
        }
        ASSERT_EQ(sent.size(), 200U);
        for (int n = 0; n < 200; ++n)
            EXPECT_EQ(NumberOf(sent[n]), n);
        if (c.delayed) {
            EXPECT_EQ(stage.counts().delayed, *c.delayed);
        }
        EXPECT_LE(stage.counts().delayed, 200U);
    }
}

TEST(FaultStage, TheSameSeedGivesTheSameFaults) {
    const LinkFaults faults = Everything(0.3, 500);
    const auto fingerprint = [&](std::uint64_t seed) {
        std::vector<std::pair<Bytes, std::uint64_t>> out;
        for (const Outgoing& o : Pass(faults, seed, 300).sent)
            out.emplace_back(o.bytes, o.dueMs);
        return out;
    };
    EXPECT_EQ(fingerprint(42), fingerprint(42));
    EXPECT_NE(fingerprint(42), fingerprint(43));
}

TEST(FaultStage, WithoutFaultsEveryFrameLeavesAtOnceUnchanged) {
    FaultStage stage(LinkFaults{}, 0);
    stage.Submit({Numbered(1), Numbered(2)}, Route::Answer, kStart);
    const std::vector<Outgoing> out = stage.TakeDue(kStart);
    ASSERT_EQ(out.size(), 2U);
    const UplinkFrame first = Numbered(1).frame;
    EXPECT_EQ(out[0].bytes, Bytes(first.begin(), first.end()));
    EXPECT_EQ(out[1].note, "frame 2");
    EXPECT_FALSE(stage.NextDue());
}

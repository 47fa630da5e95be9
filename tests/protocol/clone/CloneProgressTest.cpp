#include "protocol/clone/CloneProgress.h"

#include <gtest/gtest.h>

namespace {

struct PaceCase {
    int done;
    std::int64_t elapsedMs;
    int remaining;
    double perSecond;
    std::optional<std::int64_t> secondsLeft;
};

class ClonePace : public testing::TestWithParam<PaceCase> {};

TEST_P(ClonePace, RateAndTimeLeft) {
    const PaceCase& c = GetParam();
    const varno::TransferPace pace = varno::PaceOf(c.done, c.elapsedMs, c.remaining);
    EXPECT_DOUBLE_EQ(pace.perSecond, c.perSecond);
    EXPECT_EQ(pace.secondsLeft, c.secondsLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClonePace,
                         testing::Values(PaceCase{0, 5000, 1665, 0, std::nullopt}, // nothing moved yet
                                         PaceCase{10, 0, 1655, 0, std::nullopt},   // no time passed
                                         PaceCase{40, 1000, 1625, 40, 41},         // 40.6 s, rounded up
                                         PaceCase{1665, 41625, 0, 40, 0},          // done
                                         PaceCase{3, 2000, 3, 1.5, 2},             // slow gateway
                                         PaceCase{2, 4000, 11, 0.5, 22}));

} // namespace

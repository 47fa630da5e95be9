/*
 * Checks how sent and failed packets are counted per kind and which panel texts come out of the
 * counts. The refresher compares a snapshot with the one it showed before, so the order of the
 * Refresh calls on one refresher matters.
 */
#include "protocol/PacketStats.h"

#include <gtest/gtest.h>

using namespace varno;

TEST(PacketStatsRefresher, ErrorRateOfTwoSentOneFailedIs33_33) {
    PacketStats stats;
    stats.mSent = 2;
    stats.mFailed = 1;
    PacketStatsRefresher refresher;
    const auto panel = refresher.Refresh(stats);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->mSent, "2");
    EXPECT_EQ(panel->mFailed, "1");
    // Failures come on top of the sent count: 1 / (2 + 1) = 33.33 percent.
    EXPECT_EQ(panel->mErrorRate, "33.33");
    EXPECT_FALSE(panel->uErrorRate);
    EXPECT_EQ(panel->unused, "--");
}

TEST(PacketStatsRefresher, UnchangedCountsOrNothingSentLeaveThePanel) {
    PacketStats stats;
    stats.uFailed = 3; // failures only
    PacketStatsRefresher refresher;
    EXPECT_FALSE(refresher.Refresh(stats));
    stats.uSent = 1;
    EXPECT_TRUE(refresher.Refresh(stats));
    EXPECT_FALSE(refresher.Refresh(stats)); // same snapshot
    // A change in a single kind is enough for a new panel.
    stats.pSent = 1;
    EXPECT_TRUE(refresher.Refresh(stats));
}

TEST(PacketStats, FailureGoesToTheSelectedKindAndClearKeepsSelector) {
    PacketStats stats;
    stats.selector = PacketKind::M;
    stats.CountFailure();
    stats.CountSent(PacketKind::P);
    EXPECT_EQ(stats.mFailed, 1);
    EXPECT_EQ(stats.pSent, 1);
    stats.Clear();
    EXPECT_EQ(stats.mFailed, 0);
    EXPECT_EQ(stats.selector, PacketKind::M);
}

/*
 * Checks two sets of rules about the link to the gateway: which controls are available for a given
 * mode and connection state, and how a vanished serial device is waited for and reopened. The
 * first is a plain mapping, tested by table. The second is a small state machine: enabling it lets
 * Vanished start a wait, Poll then says what to do, and Reopened, disabling or another link ends
 * the wait.
 */
#include "protocol/LinkInterlock.h"
#include "protocol/serial/ReconnectPolicy.h"

#include <gtest/gtest.h>

#include <vector>

using varno::LinkControls;
using varno::LinkControlsFor;
using varno::LinkMode;
using varno::serial::ReconnectPolicy;
using Step = ReconnectPolicy::Step;

namespace {

struct InterlockCase {
    LinkMode mode;
    bool connected;
    LinkControls expected;
};

// While a link is up, the other kind's control and the search are blocked, but its own control
// stays available. The last flag is true only for a connected serial link.
class Interlock : public testing::TestWithParam<InterlockCase> {};

TEST_P(Interlock, OneLinkAtATime) {
    EXPECT_EQ(LinkControlsFor(GetParam().mode, GetParam().connected), GetParam().expected);
}

// {udpConnect, serialOpen, find, serialUp}. A mode left behind by a link that went down
// allows everything again.
INSTANTIATE_TEST_SUITE_P(Links, Interlock,
                         testing::Values(InterlockCase{LinkMode::None, false, {true, true, true, false}},
                                         InterlockCase{LinkMode::Udp, true, {true, false, false, false}},
                                         InterlockCase{LinkMode::Udp, false, {true, true, true, false}},
                                         InterlockCase{LinkMode::Serial, true, {false, true, false, true}},
                                         InterlockCase{LinkMode::Serial, false, {true, true, true, false}},
                                         InterlockCase{
                                             LinkMode::SerialClosed, false, {true, true, true, false}}));

TEST(ReconnectPolicy, WaitsForTheVanishedDeviceAndOpensItOnceBack) {
    ReconnectPolicy policy;
    policy.SetEnabled(true);
    EXPECT_TRUE(policy.Vanished("/dev/ttyUSB0"));
    EXPECT_EQ(policy.awaited(), "/dev/ttyUSB0");
    // The first argument says whether another link is up, the second whether the awaited device is
    // present.
    EXPECT_EQ(policy.Poll(false, false), Step::Wait);
    EXPECT_EQ(policy.Poll(false, true), Step::Open);
    // A failed opening leaves it awaited: the next look tries again.
    EXPECT_TRUE(policy.waiting());
    // Poll returning Open does not end the wait by itself; the caller has to report success here,
    // after which Poll is Idle.
    policy.Reopened();
    EXPECT_FALSE(policy.waiting());
    EXPECT_EQ(policy.Poll(false, true), Step::Idle);
}

TEST(ReconnectPolicy, WithoutTheTickNothingIsAwaited) {
    ReconnectPolicy policy;
    // The return value tells whether a wait has begun, so it is false while the policy is
    // disabled.
    EXPECT_FALSE(policy.Vanished("/dev/ttyUSB0"));
    EXPECT_EQ(policy.Poll(false, true), Step::Idle);
    policy.SetEnabled(true);
    EXPECT_FALSE(policy.Vanished("")); // a port never named cannot come back
    EXPECT_FALSE(policy.waiting());
}

TEST(ReconnectPolicy, UntickingOrAnotherLinkEndsTheWait) {
    ReconnectPolicy policy;
    policy.SetEnabled(true);
    policy.Vanished("/dev/ttyUSB0");
    // Disabling returns true only if it ended a wait; the second call below has nothing to end and
    // returns false.
    EXPECT_TRUE(policy.SetEnabled(false));
    EXPECT_FALSE(policy.waiting());
    EXPECT_FALSE(policy.SetEnabled(false));

    policy.SetEnabled(true);
    policy.Vanished("/dev/ttyUSB0");
    // Another link wins even though the device is back. GiveUp is reported once and drops the
    // wait, so the next Poll is Idle.
    EXPECT_EQ(policy.Poll(true, true), Step::GiveUp);
    EXPECT_FALSE(policy.waiting());
    EXPECT_EQ(policy.Poll(false, true), Step::Idle);
}

} // namespace

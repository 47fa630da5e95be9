// What a frame asks of the console besides its text: pending kind, response timer,
// busy flag and message, packet failures, clone steps.
#include "protocol/UplinkFrames.h"
#include "protocol/uplink/UplinkDecoder.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::test;

namespace {

// The effects a frame asks for, as flags.
constexpr unsigned kNone = 0;
constexpr unsigned kClearKind = 1u << 0;
constexpr unsigned kStopTimer = 1u << 1;
constexpr unsigned kClearBusy = 1u << 2;
constexpr unsigned kClearMessage = 1u << 3;
constexpr unsigned kStoreClone = 1u << 4;
constexpr unsigned kReadClone = 1u << 5;
constexpr unsigned kWriteClone = 1u << 6;
constexpr unsigned kRefuseClone = 1u << 7;

unsigned Flags(const DecodeEffects& e) {
    return (e.clearPendingKind ? kClearKind : 0) | (e.stopResponseTimer ? kStopTimer : 0) |
           (e.clearBusy ? kClearBusy : 0) | (e.clearBusyMessage ? kClearMessage : 0) |
           (e.clone.storeFrame ? kStoreClone : 0) | (e.clone.readStep ? kReadClone : 0) |
           (e.clone.writeStep ? kWriteClone : 0) | (e.clone.writeRefused ? kRefuseClone : 0);
}

struct EffectCase {
    const char* name;
    Bytes frame;
    DecoderState state;
    unsigned effects;
    std::optional<PacketKind> failure = std::nullopt; // the kind whose failed count goes up
};

void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

class DecoderEffects : public testing::TestWithParam<EffectCase> {};

TEST_P(DecoderEffects, AreExactlyThese) {
    const EffectCase& c = GetParam();
    const DecodeEffects effects = DecodeUplinkFrame(c.frame, c.state).effects;
    EXPECT_EQ(Flags(effects), c.effects);
    EXPECT_EQ(effects.countFailure, c.failure);
}

DecoderState Pending(int kind) {
    return {kind, PacketKind::U, {}};
}
DecoderState Selector(PacketKind kind) {
    return {0, kind, {}};
}
DecoderState Cloning(bool active, int high, int low, bool stored) {
    return {0, PacketKind::U, {active, high, low, stored}};
}

Bytes Answer(char first, char second, std::initializer_list<Patch> more = {}) {
    Bytes frame = Frame(0x60, more);
    frame[7] = static_cast<std::uint8_t>(first);
    frame[8] = static_cast<std::uint8_t>(second);
    return frame;
}

constexpr unsigned kAnswered = kClearKind;
constexpr unsigned kAnsweredInTime = kClearKind | kStopTimer;
constexpr unsigned kBusyAndMessageCleared = kClearBusy | kClearMessage;

const EffectCase kCases[] = {
    // Channel answers count a failure of the selected packet kind for any non-zero status.
    {"CloseUplinkP_AbnormalCountsP", Frame(0x60, {{7, {0x15, 0x01, 0x00}}}), Selector(PacketKind::P), kNone,
     PacketKind::P},
    {"OpenDownlinkP_UnlistedStatusCountsM", Frame(0x60, {{7, {0x0A, 0x02}}}), Selector(PacketKind::M), kNone,
     PacketKind::M},
    {"OpenUplinkU_NormalCountsNothing", Frame(0x60, {{7, {0x0F, 0x00}}}), Selector(PacketKind::U), kNone},
    {"OpenDownlinkU_AbnormalCountsU", Frame(0x60, {{7, {0x0E, 0x01}}}), Selector(PacketKind::U), kNone,
     PacketKind::U},
    {"FillableCountWithStatus", Frame(0x60, {{7, {0x28, 0x01}}}), Selector(PacketKind::P), kNone,
     PacketKind::P},
    // Letter answers.
    {"BusyClearsFlagAndMessage", Answer('B', 'Y'), Pending(1), kBusyAndMessageCleared},
    {"SilentEndClearsFlagOnly", Answer('X', 'E'), Pending(0), kClearBusy},
    {"BasicAnswerClearsFlagOnly", Answer('O', 'K'), Pending(0), kClearBusy},
    {"CommandAnswerChangesNothing", Answer('O', 'C'), Pending(1), kNone},
    {"FormatErrorReleasesBusy", Answer('E', 'R'), Pending(1), kClearBusy},
    {"WrongTimingReleasesBusy", Answer('E', 'Q'), Pending(1), kClearBusy},
    {"UnlistedErrorLetterChangesNothing", Answer('E', 'Z'), Pending(1), kNone},
    // Data answers by pending kind.
    {"Kind1StopsTimer", Answer('O', 'W'), Pending(1), kAnsweredInTime},
    {"Kind2StopsTimer", Answer('O', 'W'), Pending(2), kAnsweredInTime},
    {"Kind3StopsTimer", Answer('O', 'W'), Pending(3), kAnsweredInTime},
    {"Kind4StopsTimer", Answer('O', 'W'), Pending(4), kAnsweredInTime},
    {"Kind5StopsTimer", Answer('O', 'W'), Pending(5), kAnsweredInTime},
    {"Kind7StopsTimer", Answer('O', 'W'), Pending(7), kAnsweredInTime},
    {"Kind8StopsTimer", Answer('O', 'W'), Pending(8), kAnsweredInTime},
    {"Kind9", Answer('O', 'W'), Pending(9), kAnswered},
    {"Kind10WaitsForProcedureEnd", Answer('O', 'W'), Pending(10), kNone},
    {"UPacketKindStays", Answer('O', 'W', {{29, {0xFE}}}), Pending(201), kNone},
    {"RouterActivationKindStays", Answer('O', 'W'), Pending(401), kNone},
    // Procedure indications.
    {"RestartClearsFlagAndMessage", Frame(0x50, {{7, {0xF0}}}), Pending(0), kBusyAndMessageCleared},
    {"EndClearsFlagAndMessage", Frame(0x50, {{7, {0xF2}}}), Pending(3), kBusyAndMessageCleared},
    {"EndOfSearchAnswersKind10", Frame(0x50, {{7, {0xF2}}}), Pending(10),
     kClearKind | kBusyAndMessageCleared},
    {"InProgressChangesNothing", Frame(0x50, {{7, {0xF1}}}), Pending(10), kNone},
    {"HeartbeatChangesNothing", Frame(0x50, {{7, {0x48}}}), Pending(1), kNone},
    // Clone transfer steps.
    {"CloneBlockIsStored", Frame(0xC0), Cloning(true, 0, 0, false), kStoreClone},
    {"EndAfterStoredGroupRequestsNext", Frame(0x50, {{7, {0xF2}}}), Cloning(true, 1, 5, true),
     kBusyAndMessageCleared | kReadClone},
    {"ConfirmedCloneLineSendsNext", Answer('O', 'K', {{9, {5, 1}}}), Cloning(true, 1, 5, false),
     kClearBusy | kWriteClone},
    {"OtherCloneLineIsNotConfirmed", Answer('O', 'K', {{9, {1, 5}}}), Cloning(true, 1, 5, false), kClearBusy},
    {"NoConfirmationWithoutTransfer", Answer('O', 'K', {{9, {5, 1}}}), Cloning(false, 1, 5, false),
     kClearBusy},
    // A refusal during a write answers its line, whatever position it carries.
    {"FormatErrorRefusesCloneLine", Answer('E', 'R'), Cloning(true, 1, 5, false), kClearBusy | kRefuseClone},
    {"WrongTimingRefusesCloneLine", Answer('E', 'Q'), Cloning(true, 1, 5, false), kClearBusy | kRefuseClone},
    {"RefusalWithoutTransferRefusesNoLine", Answer('E', 'R'), Cloning(false, 1, 5, false), kClearBusy},
    // Terminal frames touch no state.
    {"UPacketChangesNothing", Frame(0x06), Pending(201), kNone},
};
INSTANTIATE_TEST_SUITE_P(Frames, DecoderEffects, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

} // namespace

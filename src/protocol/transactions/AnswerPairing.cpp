/*
 * Decides whether a received frame can answer a sent command. ClassifyAnswer reduces an uplink
 * frame to an Answer, ExpectationOf reduces a command to what it awaits and how long it may take,
 * and Answers compares the two. Nothing here keeps state: the result depends on the arguments and
 * the constant tables, and the order of commands is left to the caller.
 */
#include "protocol/transactions/AnswerPairing.h"

#include "protocol/Codes.h"
#include "protocol/uplink/DecoderTables.h"

#include <algorithm>

namespace varno::transactions {

namespace {

namespace packet = command_code::packet;

// Offsets from the lead byte. ClassifyAnswer checks the frame size before it reads at them.
constexpr std::size_t kTypeAt = 6;
constexpr std::size_t kCodeAt = 7;
constexpr std::size_t kSecondAt = 8;

// Downlink packet commands and the channel answer code that answers each.
struct ChannelCommand {
    std::uint8_t code;
    std::uint8_t answerCode;
};
// The answer code is not always the command's namesake: kDownlinkP is answered by kFillableCount.
constexpr ChannelCommand kChannelCommands[] = {
    {packet::kOpenDownlinkP, answer_code::kOpenDownlinkP},
    {packet::kCloseDownlinkP, answer_code::kCloseDownlinkP},
    {packet::kDownlinkU, answer_code::kOpenDownlinkU},
    {packet::kDownlinkM, answer_code::kOpenDownlinkM},
    {packet::kDownlinkP, answer_code::kFillableCount},
};

struct LetterKind {
    char first;
    char second; // 0: any
    AnswerKind kind;
};
// First match wins; 'O' 'W' is the data answer, --XE-- a procedure's end.
constexpr LetterKind kLetterKinds[] = {
    {'O', 'W', AnswerKind::Data},    {'X', 'E', AnswerKind::ProcedureEnd}, {'B', 0, AnswerKind::Busy},
    {'E', 'R', AnswerKind::Refused}, {'E', 'Q', AnswerKind::Refused},      {'O', 0, AnswerKind::Basic},
    {'X', 0, AnswerKind::Basic},
};

// A pair that fits no row gives nothing, so the frame is not taken for an answer.
std::optional<Answer> ClassifyLetter(std::uint8_t first, std::uint8_t second) {
    for (const LetterKind& row : kLetterKinds) {
        // A second letter of 0 matches anything, so the exact rows must stand above the open ones.
        // 'O' 'K' fails the 'O' 'W' row and lands on the open 'O' row as Basic; with the two
        // swapped, data answers would become Basic too.
        if (row.first == first && (row.second == 0 || row.second == second))
            return Answer{row.kind, 0};
    }
    return std::nullopt;
}

bool IsChannelCode(std::uint8_t code) {
    const auto rows = uplink::ChannelAnswers();
    return code == answer_code::kFillableCount ||
           std::any_of(rows.begin(), rows.end(),
                       [&](const uplink::ChannelAnswerRow& row) { return row.code == code; });
}

// The downlink channels are the console's; the gateway answers on the uplink channels when a
// terminal asks (its request frame comes with the answer), so those answer no command.
constexpr std::uint8_t kDownlinkChannelCodes[] = {
    answer_code::kOpenDownlinkP,  answer_code::kOpenDownlinkM,       answer_code::kOpenDownlinkU,
    answer_code::kCloseDownlinkP, answer_code::kCloseDownlinkM,      answer_code::kCloseDownlinkU,
    answer_code::kFillableCount,  answer_code::kOpenDownlinkMResend,
};

bool IsDownlinkChannelCode(std::uint8_t code) {
    return std::find(std::begin(kDownlinkChannelCodes), std::end(kDownlinkChannelCodes), code) !=
           std::end(kDownlinkChannelCodes);
}

std::optional<Answer> ClassifyIndication(std::uint8_t code) {
    if (code == indication::kInProgress)
        return Answer{AnswerKind::ProcedureStart, 0};
    if (code == indication::kEnded)
        return Answer{AnswerKind::ProcedureEnd, 0};
    return std::nullopt;
}

// Both bounds are exclusive: kQueryFrequencySearch itself is awaited as a procedure, which
// ExpectationOf tests before it asks here.
bool IsDataQuery(std::uint8_t commandClass, std::uint8_t code, int pendingKind) {
    if (commandClass == command_class::kQuery)
        return true;
    if (commandClass == command_class::kBackupAndClone &&
        code == command_code::backup_and_clone::kCloneParameters)
        return true;
    return pendingKind > kQueryNone && pendingKind < kQueryFrequencySearch;
}

bool IsLongProcedureAnswer(AnswerKind kind) {
    return kind == AnswerKind::Basic || kind == AnswerKind::ProcedureStart ||
           kind == AnswerKind::ProcedureEnd;
}

} // namespace

std::optional<Answer> ClassifyAnswer(ByteView frame) {
    // The size test comes first, so an empty or short frame is turned away before a byte is read.
    if (frame.size() < kUplinkFrameSize || frame[0] != kUplinkLead)
        return std::nullopt;
    const std::uint8_t code = frame[kCodeAt];
    switch (frame[kTypeAt]) {
    case frame_type::kAnswer:
        // Channel answers and letter answers share one frame type, so the channel codes are tested
        // first. A channel code outside the downlink list ends here with nothing and is not tried
        // as a letter.
        if (IsChannelCode(code)) {
            if (!IsDownlinkChannelCode(code))
                return std::nullopt;
            return Answer{AnswerKind::Channel, code};
        }
        return ClassifyLetter(code, frame[kSecondAt]);
    case frame_type::kIndication:
        return ClassifyIndication(code);
    case frame_type::kClone:
        return Answer{AnswerKind::CloneData, 0};
    default:
        return std::nullopt;
    }
}

Expectation ExpectationOf(std::uint8_t commandClass, std::uint8_t code, int pendingKind, bool responseTimer,
                          bool longProcedure) {
    Expectation e;
    e.responseTimer = responseTimer;
    e.limitMs = responseTimer ? kResponseTimerLimitMs : kAnswerLimitMs;
    // A packet command found in the table returns at once, so its pending kind and procedure flag
    // have no say. The limit is already set by then. Other packet commands go on to the tests
    // below.
    if (commandClass == command_class::kPacket) {
        const auto row = std::find_if(std::begin(kChannelCommands), std::end(kChannelCommands),
                                      [&](const ChannelCommand& c) { return c.code == code; });
        if (row != std::end(kChannelCommands)) {
            e.awaits = Awaits::Channel;
            e.channelCode = row->answerCode;
            return e;
        }
    }
    // The order decides when several tests hold: a query that is also a long procedure awaits
    // Procedure, not Data. When none holds, the default Awaits::Letter stays.
    if (commandClass == command_class::kBackupAndClone && code == command_code::backup_and_clone::kCloneRead)
        e.awaits = Awaits::CloneData;
    else if (longProcedure || pendingKind == kQueryFrequencySearch)
        e.awaits = Awaits::Procedure;
    else if (IsDataQuery(commandClass, code, pendingKind))
        e.awaits = Awaits::Data;
    return e;
}

bool Answers(const Expectation& expectation, const Answer& answer) {
    // Tested before the awaited kind, because a refusal or busy answer carries nothing that ties
    // it to one sort of command.
    if (answer.kind == AnswerKind::Refused || answer.kind == AnswerKind::Busy)
        return true;
    switch (expectation.awaits) {
    case Awaits::Data:
        return answer.kind == AnswerKind::Data;
    case Awaits::Letter:
        return answer.kind == AnswerKind::Basic;
    case Awaits::Channel:
        return answer.kind == AnswerKind::Channel && answer.code == expectation.channelCode;
    case Awaits::Procedure:
        return IsLongProcedureAnswer(answer.kind);
    case Awaits::CloneData:
        return answer.kind == AnswerKind::CloneData;
    }
    return false;
}

} // namespace varno::transactions

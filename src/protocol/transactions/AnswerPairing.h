#pragma once

#include "protocol/Bytes.h"

#include <cstdint>
#include <optional>

namespace varno::transactions {

// What a command waits for first, by its class and code in the command table.
enum class Awaits {
    Data,      // a data answer ('O' 'W')
    Letter,    // a letter answer (--OK-- and its kin)
    Channel,   // a channel answer whose code is the command's own
    Procedure, // a long procedure: a letter answer or the in-progress indication, then its end
    CloneData, // the clone data blocks of a clone read
};

// What an uplink frame is, as far as pairing goes.
enum class AnswerKind {
    Data,           // 'O' 'W'
    Basic,          // the other 'O' and 'X' letter answers
    Refused,        // --ER-- and --EQ--
    Busy,           // --BY--
    Channel,        // a channel answer (frame type 0x60, code from the channel table)
    ProcedureStart, // 0x50 F1: procedure in progress
    ProcedureEnd,   // 0x50 F2 or --XE--: the procedure ended
    CloneData,      // 0xC0
};

struct Answer {
    AnswerKind kind = AnswerKind::Basic;
    std::uint8_t code = 0; // channel answers: their code
};

// What one command expects, derived from its frame and its post-send options.
struct Expectation {
    Awaits awaits = Awaits::Letter;
    std::uint8_t channelCode = 0; // Awaits::Channel: the answer code that answers it
    int limitMs = 0;              // an answer later than this is late
    bool responseTimer = false;   // the 2000 ms response timer runs for it
};

// The time limits per command kind: queries under the response timer get its 2000 ms, every
// other command the gateway answers at once gets 3000 ms.
inline constexpr int kResponseTimerLimitMs = 2000;
inline constexpr int kAnswerLimitMs = 3000;
// An answer later than three times its command's limit no longer counts as late: it has no
// request (paired with a command that old, it would more likely be another command's answer).
inline constexpr int kLateWindowFactor = 3;

// The uplink FRAME (32 bytes from the lead) as an answer to a command; nothing for terminal
// traffic, heartbeats, probes and restarts.
std::optional<Answer> ClassifyAnswer(ByteView frame);

// What a command of CLASS and CODE waits for. PENDINGKIND is what its send stores (0 for
// none), LONGPROCEDURE whether it marks the gateway busy.
Expectation ExpectationOf(std::uint8_t commandClass, std::uint8_t code, int pendingKind, bool responseTimer,
                          bool longProcedure);

// Whether ANSWER answers a command that expects EXPECTATION. Refusals and busy answers
// answer any command; a procedure's end answers a procedure still waiting for its start.
bool Answers(const Expectation& expectation, const Answer& answer);

} // namespace varno::transactions

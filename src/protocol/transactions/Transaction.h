#pragma once

#include "protocol/Bytes.h"
#include "protocol/transactions/AnswerPairing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varno::transactions {

enum class State {
    Waiting,     // sent, its limit not yet passed
    Answered,    // 已应答
    Late,        // 迟到: answered after its limit
    Unanswered,  // 无应答: the limit passed without an answer (a late answer may still come)
    Refused,     // 拒绝: --ER-- or --EQ--
    Busy,        // 忙: --BY--
    Unsolicited, // 无请求: an answer no command waited for
};

std::string_view StateName(State state);
// Whether the operator should look at it: anything but answered in time (or still waiting).
bool IsAnomaly(State state);

// One command and what answered it, or an answer that no command waited for.
struct Transaction {
    std::uint64_t id = 0;
    std::optional<std::int64_t> sentMs; // none for an answer with no request
    std::string name;                   // the command's echo name (UTF-8)
    Bytes frame;                        // as built, without the link's framing
    Expectation expect;
    State state = State::Waiting;
    std::optional<std::int64_t> answeredMs;
    std::string answer;            // the answer's decoded text, on one line (UTF-8)
    bool procedureRunning = false; // the procedure said it started; its end is awaited
    std::optional<std::int64_t> endedMs;

    std::optional<std::int64_t> latencyMs() const {
        if (!sentMs || !answeredMs)
            return std::nullopt;
        return *answeredMs - *sentMs;
    }
    bool late() const {
        const auto latency = latencyMs();
        return latency && *latency > expect.limitMs;
    }
};

// "无应答：查询版本号（2000 ms）": the display log's line for a command whose limit passed.
std::string UnansweredLine(const Transaction& transaction);

} // namespace varno::transactions

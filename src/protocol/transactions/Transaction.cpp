/*
 * Gives a transaction's state its display name and builds the line for a command that got no
 * answer in time.
 */
#include "protocol/transactions/Transaction.h"

namespace varno::transactions {

std::string_view StateName(State state) {
    switch (state) {
    case State::Waiting:
        return "等待";
    case State::Answered:
        return "已应答";
    case State::Late:
        return "迟到";
    case State::Unanswered:
        return "无应答";
    case State::Refused:
        return "拒绝";
    case State::Busy:
        return "忙";
    case State::Unsolicited:
        return "无请求";
    }
    return {};
}

bool IsAnomaly(State state) {
    // Refused and Busy count as anomalies even when they came within the limit.
    return state != State::Waiting && state != State::Answered;
}

std::string UnansweredLine(const Transaction& transaction) {
    return "无应答：" + transaction.name + "（" + std::to_string(transaction.expect.limitMs) + " ms）";
}

} // namespace varno::transactions

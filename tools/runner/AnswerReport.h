#pragma once

#include "protocol/transactions/TransactionTracker.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace varno::runner {

// "answers: N answered, M unanswered, K late; p50 X ms, p95 Y ms" over the whole run.
QString AnswerSummaryLine(const transactions::TransactionTracker& tracker);
// The same figures as JUnit properties (answers.answered, …, answers.p95_ms).
std::vector<std::pair<QString, QString>> AnswerProperties(const transactions::TransactionTracker& tracker);

// The newest transaction's id; nothing while there is none.
std::optional<std::uint64_t> LastTransactionId(const transactions::TransactionTracker& tracker);

// What expect-answer makes of the transaction of the last press.
struct AnswerVerdict {
    enum class Result { Waiting, Passed, Failed };
    Result result = Result::Waiting;
    QString why; // Failed: the state, as the 交互 tab names it, and the time
};

// PRESSED is the transaction of the last press (nothing when it made none); WITHINMS, when
// not 0, is the script's own limit, tighter or looser than the command's.
AnswerVerdict JudgeAnswer(const transactions::TransactionTracker& tracker,
                          std::optional<std::uint64_t> pressed, int withinMs, std::int64_t nowMs);

} // namespace varno::runner

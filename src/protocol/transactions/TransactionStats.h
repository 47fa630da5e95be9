#pragma once

#include "protocol/transactions/Transaction.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace varno::transactions {

// Latencies of the commands that got an answer, late ones included.
struct LatencyFigures {
    std::optional<std::int64_t> p50;
    std::optional<std::int64_t> p95;
    std::optional<std::int64_t> max;
};

// One command name's figures.
struct CommandStats {
    std::string name;
    int count = 0;
    int answered = 0; // any answer, late, refused and busy included
    LatencyFigures latency;
};

// The whole run's figures: answered in time (refusals and busy answers too), unanswered, late.
struct AnswerSummary {
    int answered = 0;
    int unanswered = 0;
    int late = 0;
    LatencyFigures latency;
};

// Nearest rank; nothing for no values.
std::optional<std::int64_t> Percentile(std::vector<std::int64_t> values, int percent);

// By command name, in the order each name was first sent; answers with no request are left out.
std::vector<CommandStats> StatsByCommand(const std::deque<Transaction>& rows);
AnswerSummary Summarize(const std::deque<Transaction>& rows);
// "answers: 5 answered, 1 unanswered, 2 late; p50 12 ms, p95 2350 ms" ("-" for no figure).
std::string SummaryLine(const AnswerSummary& summary);

} // namespace varno::transactions

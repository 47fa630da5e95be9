/*
 * Condenses the transaction list into counts and latency percentiles, per command name or for the
 * whole run. Both passes skip rows without a send time, collect the latencies that exist and hand
 * them to FiguresOf. Each call works from the rows alone and keeps nothing between calls.
 */
#include "protocol/transactions/TransactionStats.h"

#include <algorithm>
#include <cmath>

namespace varno::transactions {

namespace {

LatencyFigures FiguresOf(const std::vector<std::int64_t>& latencies) {
    LatencyFigures figures{Percentile(latencies, 50), Percentile(latencies, 95), std::nullopt};
    if (!latencies.empty())
        figures.max = *std::max_element(latencies.begin(), latencies.end());
    return figures;
}

std::string MsText(const std::optional<std::int64_t>& ms) {
    return ms ? std::to_string(*ms) + " ms" : std::string("-");
}

} // namespace

// Takes its own copy, since sorting would otherwise reorder the caller's values.
std::optional<std::int64_t> Percentile(std::vector<std::int64_t> values, int percent) {
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    // Ranks count from 1: for 10 values the 95th percentile has rank ceil(9.5) = 10, at index 9.
    // The floor of 1 below keeps a percent of 0 from wrapping the index.
    const auto rank =
        static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(values.size())));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

std::vector<CommandStats> StatsByCommand(const std::deque<Transaction>& rows) {
    std::vector<CommandStats> stats;
    // Runs parallel to stats, index for index, so a new name must be added to both.
    std::vector<std::vector<std::int64_t>> latencies;
    for (const Transaction& t : rows) {
        if (!t.sentMs)
            continue;
        auto it =
            std::find_if(stats.begin(), stats.end(), [&](const CommandStats& s) { return s.name == t.name; });
        if (it == stats.end()) {
            stats.push_back({t.name, 0, 0, {}});
            latencies.emplace_back();
            // push_back may move the elements, so the iterator is taken anew.
            it = stats.end() - 1;
        }
        ++it->count;
        if (const auto latency = t.latencyMs()) {
            ++it->answered;
            latencies[static_cast<std::size_t>(it - stats.begin())].push_back(*latency);
        }
    }
    for (std::size_t i = 0; i < stats.size(); ++i)
        stats[i].latency = FiguresOf(latencies[i]);
    return stats;
}

AnswerSummary Summarize(const std::deque<Transaction>& rows) {
    AnswerSummary summary;
    std::vector<std::int64_t> latencies;
    for (const Transaction& t : rows) {
        if (!t.sentMs)
            continue;
        // Each row adds to at most one count, and one still waiting adds to none. Lateness is
        // judged by latency rather than state, so a refusal after the limit counts as late.
        if (t.state == State::Unanswered)
            ++summary.unanswered;
        else if (t.late())
            ++summary.late;
        else if (t.answeredMs)
            ++summary.answered;
        if (const auto latency = t.latencyMs())
            latencies.push_back(*latency);
    }
    summary.latency = FiguresOf(latencies);
    return summary;
}

std::string SummaryLine(const AnswerSummary& summary) {
    return "answers: " + std::to_string(summary.answered) + " answered, " +
           std::to_string(summary.unanswered) + " unanswered, " + std::to_string(summary.late) +
           " late; p50 " + MsText(summary.latency.p50) + ", p95 " + MsText(summary.latency.p95);
}

} // namespace varno::transactions

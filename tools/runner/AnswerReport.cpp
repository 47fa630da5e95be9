#include "AnswerReport.h"

#include "protocol/transactions/TransactionStats.h"

namespace varno::runner {

namespace tx = transactions;

namespace {

QString MsOrDash(const std::optional<std::int64_t>& ms) {
    return ms ? QString::number(*ms) : QStringLiteral("-");
}

const tx::Transaction* FindTransaction(const tx::TransactionTracker& tracker, std::uint64_t id) {
    const auto& rows = tracker.transactions();
    if (rows.empty() || id < rows.front().id || id > rows.back().id)
        return nullptr;
    return &rows[id - rows.front().id];
}

AnswerVerdict Failed(const QString& why) {
    return {AnswerVerdict::Result::Failed, why};
}

QString StateText(const tx::Transaction& t) {
    return QString::fromUtf8(tx::StateName(t.state).data(),
                             static_cast<qsizetype>(tx::StateName(t.state).size()));
}

} // namespace

QString AnswerSummaryLine(const tx::TransactionTracker& tracker) {
    return QString::fromStdString(tx::SummaryLine(tx::Summarize(tracker.transactions())));
}

std::vector<std::pair<QString, QString>> AnswerProperties(const tx::TransactionTracker& tracker) {
    const tx::AnswerSummary s = tx::Summarize(tracker.transactions());
    return {{QStringLiteral("answers.answered"), QString::number(s.answered)},
            {QStringLiteral("answers.unanswered"), QString::number(s.unanswered)},
            {QStringLiteral("answers.late"), QString::number(s.late)},
            {QStringLiteral("answers.p50_ms"), MsOrDash(s.latency.p50)},
            {QStringLiteral("answers.p95_ms"), MsOrDash(s.latency.p95)}};
}

std::optional<std::uint64_t> LastTransactionId(const tx::TransactionTracker& tracker) {
    if (tracker.transactions().empty())
        return std::nullopt;
    return tracker.transactions().back().id;
}

AnswerVerdict JudgeAnswer(const tx::TransactionTracker& tracker, std::optional<std::uint64_t> pressed,
                          int withinMs, std::int64_t nowMs) {
    if (!pressed)
        return Failed(QStringLiteral("the last press sent no command that is answered"));
    const tx::Transaction* t = FindTransaction(tracker, *pressed);
    if (!t)
        return Failed(QStringLiteral("the last press is no longer kept"));
    const int limit = withinMs > 0 ? withinMs : t->expect.limitMs;
    const auto latency = t->latencyMs();
    switch (t->state) {
    case tx::State::Waiting:
        if (withinMs > 0 && nowMs - *t->sentMs > withinMs)
            return Failed(QStringLiteral("无应答 within %1 ms").arg(withinMs));
        return {};
    case tx::State::Answered:
    case tx::State::Late:
        if (*latency > limit)
            return Failed(
                QStringLiteral("%1 %2 ms (limit %3 ms)").arg(StateText(*t)).arg(*latency).arg(limit));
        return {AnswerVerdict::Result::Passed, {}};
    case tx::State::Unanswered:
        if (withinMs > 0 && nowMs - *t->sentMs <= withinMs)
            return {}; // the script allows more than the command's own limit
        return Failed(QStringLiteral("无应答 (%1 ms)").arg(limit));
    default:
        return Failed(QStringLiteral("%1: %2").arg(StateText(*t), QString::fromStdString(t->answer)));
    }
}

} // namespace varno::runner

#include "protocol/health/Alarms.h"

#include <algorithm>
#include <cstdio>

namespace varno::health {

namespace {

bool Same(const Alarm& alarm, const Condition& condition) {
    return alarm.kind == condition.kind && alarm.subject == condition.subject;
}

std::string TerminalSubject(int id) {
    char text[16];
    std::snprintf(text, sizeof text, "ID=%04d", id);
    return text;
}

// The names of the unanswered commands the tracker ends with, newest first; stops at the first
// one that was answered. Commands still waiting and answers with no request do not break a run.
std::vector<std::string> TrailingUnanswered(const transactions::TransactionTracker& tracker, int enough) {
    std::vector<std::string> names;
    const auto& rows = tracker.transactions();
    for (auto it = rows.rbegin(); it != rows.rend() && static_cast<int>(names.size()) < enough; ++it) {
        if (!it->sentMs || it->state == transactions::State::Waiting)
            continue;
        if (it->state != transactions::State::Unanswered)
            break;
        names.push_back(it->name);
    }
    return names;
}

// The share missed over the last minute in percent, when it reaches THRESHOLD and enough
// frames were expected for it to mean something.
std::optional<int> LossPercent(const overview::TerminalRow& row, int threshold, std::int64_t nowMs) {
    const Tally tally = LastMinuteTally(row.health, nowMs);
    const std::optional<double> share = MissingShareOf(tally);
    if (!share || tally.expected < AlarmThresholds::kFewestExpectedForLoss)
        return std::nullopt;
    const int percent = static_cast<int>(*share * 100 + 0.5);
    return percent >= threshold ? std::optional<int>(percent) : std::nullopt;
}

} // namespace

FleetCounts CountFleet(const overview::TerminalRoster& roster, const AlarmThresholds& thresholds,
                       std::int64_t nowMs) {
    FleetCounts counts;
    const AlarmThresholds bounded = thresholds.Bounded();
    for (const overview::TerminalRow& row : roster.rows()) {
        ++counts.total;
        if (roster.IsSilent(row, nowMs))
            ++counts.silent;
        else if (LossPercent(row, bounded.lossPercent, nowMs))
            ++counts.lossy;
        else
            ++counts.healthy;
    }
    return counts;
}

std::string FleetText(const FleetCounts& c) {
    return "终端 " + std::to_string(c.total) + "：正常 " + std::to_string(c.healthy) + "  丢包 " +
           std::to_string(c.lossy) + "  失联 " + std::to_string(c.silent);
}

std::string_view AlarmName(AlarmKind kind) {
    switch (kind) {
    case AlarmKind::LostContact:
        return "失联";
    case AlarmKind::PacketLoss:
        return "丢包";
    case AlarmKind::Unanswered:
        return "连续无应答";
    }
    return {};
}

AlarmThresholds AlarmThresholds::Bounded() const {
    AlarmThresholds bounded = *this;
    bounded.unansweredInARow = std::clamp(unansweredInARow, kMinUnanswered, kMaxUnanswered);
    bounded.lossPercent = std::clamp(lossPercent, kMinLossPercent, kMaxLossPercent);
    return bounded;
}

std::vector<Condition> ConditionsNow(const overview::TerminalRoster& roster,
                                     const transactions::TransactionTracker& tracker,
                                     const AlarmThresholds& thresholds, std::int64_t nowMs,
                                     const AlarmBook* raised) {
    std::vector<Condition> holding;
    const AlarmThresholds bounded = thresholds.Bounded();
    for (const overview::TerminalRow& row : roster.rows()) {
        if (roster.IsSilent(row, nowMs)) {
            holding.push_back({AlarmKind::LostContact, TerminalSubject(row.id),
                               "静默 " + std::to_string((nowMs - row.lastHeardMs) / 1000) + " 秒"});
            continue;
        }
        const std::string subject = TerminalSubject(row.id);
        const bool lossRaised = raised && raised->IsRaised(AlarmKind::PacketLoss, subject);
        const int threshold = lossRaised ? (bounded.lossPercent + 1) / 2 : bounded.lossPercent;
        if (const auto loss = LossPercent(row, threshold, nowMs))
            holding.push_back({AlarmKind::PacketLoss, subject, "近1分钟丢包 " + std::to_string(*loss) + "%"});
    }
    const int enough = bounded.unansweredInARow;
    const std::vector<std::string> names = TrailingUnanswered(tracker, enough);
    if (static_cast<int>(names.size()) >= enough) {
        std::string detail;
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            detail += (detail.empty() ? "" : "、") + *it;
        holding.push_back({AlarmKind::Unanswered, "网关", detail});
    }
    return holding;
}

std::string AlarmLine(const Alarm& alarm) {
    const std::string head = std::string(AlarmName(alarm.kind)) + " " + alarm.subject;
    if (alarm.resolvedMs)
        return "解除 " + head;
    return "告警 " + head + "：" + alarm.detail;
}

std::vector<Alarm> AlarmBook::Update(const std::vector<Condition>& holding, std::int64_t nowMs) {
    std::vector<Alarm> changed;
    for (Alarm& alarm : m_alarms) {
        if (alarm.resolvedMs)
            continue;
        const bool holds =
            std::any_of(holding.begin(), holding.end(), [&](const Condition& c) { return Same(alarm, c); });
        if (holds)
            continue;
        alarm.resolvedMs = nowMs;
        changed.push_back(alarm);
    }
    for (const Condition& condition : holding) {
        const bool raised = std::any_of(m_alarms.begin(), m_alarms.end(),
                                        [&](const Alarm& a) { return !a.resolvedMs && Same(a, condition); });
        if (raised)
            continue;
        m_alarms.push_back({condition.kind, condition.subject, condition.detail, nowMs, std::nullopt});
        changed.push_back(m_alarms.back());
    }
    if (m_alarms.size() > kKeep)
        m_alarms.erase(m_alarms.begin(), m_alarms.begin() + static_cast<long>(m_alarms.size() - kKeep));
    return changed;
}

bool AlarmBook::IsRaised(AlarmKind kind, const std::string& subject) const {
    return std::any_of(m_alarms.begin(), m_alarms.end(), [&](const Alarm& a) {
        return !a.resolvedMs && a.kind == kind && a.subject == subject;
    });
}

int AlarmBook::activeCount() const {
    return static_cast<int>(
        std::count_if(m_alarms.begin(), m_alarms.end(), [](const Alarm& a) { return !a.resolvedMs; }));
}

} // namespace varno::health

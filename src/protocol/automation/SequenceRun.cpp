#include "protocol/automation/SequenceRun.h"

namespace varno::automation {

SequenceRun::SequenceRun(std::vector<SequenceStep> steps, int rounds)
    : m_steps(std::move(steps)), m_rounds(rounds < 0 ? 0 : rounds) {
    if (m_steps.empty())
        Finish("没有勾选的行");
}

void SequenceRun::Start(std::int64_t nowMs) {
    m_started = true;
    m_dueMs = nowMs;
}

std::optional<int> SequenceRun::Due(std::int64_t nowMs) const {
    if (!m_started || m_finished || nowMs < m_dueMs)
        return std::nullopt;
    return m_steps[m_position].row;
}

std::optional<std::int64_t> SequenceRun::nextDueMs() const {
    if (!m_started || m_finished)
        return std::nullopt;
    return m_dueMs;
}

int SequenceRun::currentRow() const {
    return m_finished ? 0 : m_steps[m_position].row;
}

void SequenceRun::Sent(std::int64_t nowMs) {
    if (m_finished)
        return;
    const int delay = m_steps[m_position].delayMs < 0 ? 0 : m_steps[m_position].delayMs;
    m_dueMs = nowMs + delay;
    if (++m_position < m_steps.size())
        return;
    m_position = 0;
    if (m_rounds != 0 && m_round >= m_rounds) {
        Finish({});
        return;
    }
    ++m_round;
}

void SequenceRun::Held(std::int64_t retryMs) {
    m_dueMs = retryMs;
}

void SequenceRun::Refused(std::string why) {
    if (m_finished)
        return;
    Finish("第 " + std::to_string(m_steps[m_position].row) + " 行：" + why);
}

void SequenceRun::Stop(std::string why) {
    Finish(std::move(why));
}

void SequenceRun::Finish(std::string why) {
    if (m_finished)
        return;
    m_finished = true;
    m_stopReason = std::move(why);
}

} // namespace varno::automation

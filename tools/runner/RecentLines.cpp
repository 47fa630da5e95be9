/*
 * Keeps a sliding window of received lines, each tagged with its step, so that a failing expect
 * can show what arrived during it and the step before.
 */
#include "RecentLines.h"

namespace varno::runner {

void RecentLines::Add(std::size_t step, const QString& line) {
    m_lines.push_back({step, line});
    if (m_lines.size() > kKept)
        m_lines.pop_front();
    ++m_countCurrent;
}

void RecentLines::Begin(std::size_t step) {
    while (!m_lines.empty() && m_lines.front().step + 1 < step)
        m_lines.pop_front();
    m_countPrevious = m_countCurrent;
    m_countCurrent = 0;
}

QString RecentLines::Describe() const {
    if (m_lines.empty())
        return QStringLiteral(" nothing");
    QString text;
    // With 70 lines in the step before, 5 in this one and 50 kept, 25 are reported as not shown.
    const qint64 earlier = m_countPrevious + m_countCurrent - static_cast<qint64>(m_lines.size());
    if (earlier > 0)
        text += QStringLiteral("\n  (%1 earlier lines not shown)").arg(earlier);
    for (const Entry& entry : m_lines)
        text += QStringLiteral("\n  ") + entry.line;
    return text;
}

} // namespace varno::runner

/*
 * Keeps the base numbers of matching lines in a queue and presents them under consecutive numbers
 * of its own. Update() drops matches that left the base, tests newly completed lines once and
 * tests the growing last line afresh. Counts and line numbers stand still between updates, so the
 * owner must call it before reading new lines.
 */
#include "widgets/FilteredSource.h"

#include <algorithm>

FilteredSource::FilteredSource(const LogSource& base, LineFilter filter)
    : m_base(base), m_filter(std::move(filter)), m_baseFirst(base.first()), m_complete(m_baseFirst) {
    Update();
}

void FilteredSource::Update() {
    const qint64 baseFirst = m_base.first();
    const qint64 baseEnd = m_base.end();
    m_baseFirst = std::max(m_baseFirst, baseFirst);
    while (!m_matches.empty() && m_matches.front() < m_baseFirst) {
        m_matches.pop_front();
        // Counting the dropped matches keeps the numbers of the rest: with matches 10, 20 and 30
        // numbered 0 to 2, losing 10 makes first() 1, and 20 is still number 1.
        ++m_dropped;
    }
    m_complete = std::max(m_complete, m_baseFirst);
    // Only the base's last line can still grow; every one before it is final.
    const qint64 lastComplete = std::max(m_complete, baseEnd - 1);
    m_base.VisitTexts(m_complete, lastComplete, [this](qint64 number, QStringView text) {
        if (m_filter.Matches(text))
            m_matches.push_back(number);
    });
    m_complete = lastComplete;
    // An empty base has no last line, which -1 marks.
    m_tail = baseEnd > m_complete ? m_complete : -1;
    m_tailMatches = false;
    if (m_tail >= 0)
        m_base.VisitTexts(m_tail, m_tail + 1,
                          [this](qint64, QStringView text) { m_tailMatches = m_filter.Matches(text); });
}

LogSource::Line FilteredSource::line(qint64 number) const {
    // With 3 dropped and 5 kept, numbers 3 to 7 are complete matches and 8 is the last line, if it
    // matches. Once complete and still matching, that line joins the queue under the same number.
    const qint64 index = number - m_dropped;
    if (index < 0 || index > static_cast<qint64>(m_matches.size()))
        return Line{};
    if (index == static_cast<qint64>(m_matches.size()))
        return m_tailMatches ? m_base.line(m_tail) : Line{};
    return m_base.line(m_matches[static_cast<std::size_t>(index)]);
}

qint64 FilteredSource::hiddenLines() const {
    const qint64 tested = m_complete - m_baseFirst + (m_tail >= 0 ? 1 : 0);
    return std::max<qint64>(0, tested - static_cast<qint64>(m_matches.size()) - (m_tailMatches ? 1 : 0));
}

/*
 * Keeps the numbers of the matching lines in ascending order. Search scans the whole source;
 * Update drops numbers from the front and scans only what lies past m_scannedEnd, which works
 * because a line keeps its number while older ones leave. Next and Previous rely on the order for
 * their binary searches.
 */
#include "widgets/LogFinder.h"

#include "widgets/LogSource.h"

#include <algorithm>

void LogFinder::Search(const QString& needle, const LogSource& source) {
    m_needle = needle;
    m_matches.clear();
    m_current.reset();
    Scan(source, source.first());
}

void LogFinder::Update(const LogSource& source) {
    while (!m_matches.empty() && m_matches.front() < source.first())
        m_matches.pop_front();
    if (m_current && *m_current < source.first())
        m_current.reset();
    // If the scan ended at 100 and the source now starts at 150, it resumes at 150, since the
    // lines between are gone.
    Scan(source, std::max(m_scannedEnd, source.first()));
}

void LogFinder::Reset() {
    m_needle.clear();
    m_matches.clear();
    m_current.reset();
    m_scannedEnd = 0;
}

void LogFinder::Scan(const LogSource& source, qint64 from) {
    m_scannedEnd = source.end();
    if (m_needle.isEmpty())
        return;
    for (qint64 n = from; n < m_scannedEnd; ++n) {
        if (source.line(n).text.contains(m_needle, Qt::CaseInsensitive))
            m_matches.push_back(n);
    }
}

qint64 LogFinder::currentPlace() const {
    if (!m_current)
        return 0;
    const auto at = std::lower_bound(m_matches.begin(), m_matches.end(), *m_current);
    return at == m_matches.end() ? 0 : (at - m_matches.begin()) + 1;
}

std::optional<qint64> LogFinder::Next(qint64 after) {
    if (m_matches.empty())
        return std::nullopt;
    // With matches 3, 8 and 12, after 8 gives 12 and after 12 wraps to 3.
    const auto at = std::upper_bound(m_matches.begin(), m_matches.end(), after);
    m_current = at == m_matches.end() ? m_matches.front() : *at;
    return m_current;
}

std::optional<qint64> LogFinder::Previous(qint64 before) {
    if (m_matches.empty())
        return std::nullopt;
    // With the same matches, before 8 gives 3 and before 3 wraps to 12.
    const auto at = std::lower_bound(m_matches.begin(), m_matches.end(), before);
    m_current = at == m_matches.begin() ? m_matches.back() : *std::prev(at);
    return m_current;
}

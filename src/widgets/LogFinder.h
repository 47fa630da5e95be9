#pragma once

#include <QString>

#include <deque>
#include <optional>

class LogSource;

// The lines of a log that contain a text (case ignored), kept current as lines arrive
// and the oldest leave.
class LogFinder {
public:
    void Search(const QString& needle, const LogSource& source);
    // Takes in the lines added since the last call and forgets those that left.
    void Update(const LogSource& source);
    void Reset();

    const QString& needle() const { return m_needle; }
    qint64 count() const { return static_cast<qint64>(m_matches.size()); }
    // 1-based place of the current match, 0 when there is none.
    qint64 currentPlace() const;
    std::optional<qint64> current() const { return m_current; }
    // The first match after (before) a line, wrapping round; it becomes the current one.
    std::optional<qint64> Next(qint64 after);
    std::optional<qint64> Previous(qint64 before);

private:
    void Scan(const LogSource& source, qint64 from);

    QString m_needle;
    std::deque<qint64> m_matches;
    qint64 m_scannedEnd = 0;
    std::optional<qint64> m_current;
};

#pragma once

#include <QString>

#include <cstddef>
#include <deque>

namespace varno::runner {

// The lines an expect saw, for its failure message: the last kKept since the step before
// it began, and how many came in all.
class RecentLines {
public:
    static constexpr std::size_t kKept = 50;

    void Add(std::size_t step, const QString& line);
    // Step `step` begins: lines from before the step ahead of it are no longer wanted.
    void Begin(std::size_t step);
    // "nothing", or the kept lines indented, with how many more came before them.
    QString Describe() const;

private:
    struct Entry {
        std::size_t step;
        QString line;
    };
    std::deque<Entry> m_lines;
    qint64 m_countPrevious = 0; // during the step before the current one
    qint64 m_countCurrent = 0;
};

} // namespace varno::runner

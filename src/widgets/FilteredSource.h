#pragma once

#include "widgets/LineFilter.h"
#include "widgets/LogSource.h"

#include <deque>

// The lines of another source that pass a filter, numbered on as lines leave at the top so
// the view's scroll lock holds. Update() tests only the lines that came since the last one
// (and the last line, which may still grow), so a fast stream costs one match a line.
class FilteredSource : public LogSource {
public:
    FilteredSource(const LogSource& base, LineFilter filter);

    // Takes in the lines added to the base and lets go of those that left it.
    void Update();

    qint64 first() const override { return m_dropped; }
    qint64 end() const override {
        return m_dropped + static_cast<qint64>(m_matches.size()) + (m_tailMatches ? 1 : 0);
    }
    Line line(qint64 number) const override;

    // Lines of the base, still in it, that the filter keeps out of sight.
    qint64 hiddenLines() const;
    const LogSource& base() const { return m_base; }

private:
    const LogSource& m_base;
    LineFilter m_filter;
    std::deque<qint64> m_matches; // base numbers of the matching complete lines
    qint64 m_dropped = 0;         // matches that left the base
    qint64 m_baseFirst = 0;
    qint64 m_complete = 0; // base lines before this one are tested for good
    qint64 m_tail = -1;    // the base's last line, tested again each update
    bool m_tailMatches = false;
};

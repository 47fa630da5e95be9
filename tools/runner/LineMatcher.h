#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace varno::runner {

struct LineMatch {
    bool matched = false;
    bool gaveUp = false; // the expression spent more than its share of CPU on one line
    QStringList groups;  // the whole match, then each capture group
    QString line;        // the line matched
};

// One expect's expression, tried on each line once. An expression that backtracks without
// end costs at most one line: the match reports that it gave up instead of stalling the run.
class LineMatcher {
public:
    explicit LineMatcher(QRegularExpression pattern);

    LineMatch Match(const QString& line) const;

    // CPU time one line may cost; an ordinary expression needs microseconds.
    static constexpr qint64 kGiveUpCpuUs = 2000;

private:
    QRegularExpression m_pattern;
};

} // namespace varno::runner

#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace varno {

struct LineMatch {
    bool matched = false;
    bool gaveUp = false; // the expression took more than its share of steps on one line
    QStringList groups;  // the whole match, then each capture group
    QString line;        // the line matched
};

// A line expectation (varno-run's expect, the control API's lines.waitFor), tried on each
// line once. An expression that backtracks without end costs at most one line: the match
// reports that it gave up instead of stalling the run. The share is counted in matching
// steps, not time, so a slow or loaded machine gives the same verdict as a fast one.
class LineMatcher {
public:
    explicit LineMatcher(const QRegularExpression& pattern);

    LineMatch Match(const QString& line) const;

    // Steps one line may cost: an ordinary expression needs a few hundred, a runaway one
    // reaches this in about 2 ms.
    static constexpr int kGiveUpSteps = 1000000;

private:
    QRegularExpression m_pattern;
};

} // namespace varno

#include "session/transcript/LineMatcher.h"

namespace varno {

namespace {

QRegularExpression WithStepLimit(const QRegularExpression& pattern) {
    // The engine reads such a setting only at the very start of an expression.
    return QRegularExpression(QStringLiteral("(*LIMIT_MATCH=%1)").arg(LineMatcher::kGiveUpSteps) +
                                  pattern.pattern(),
                              pattern.patternOptions());
}

} // namespace

LineMatcher::LineMatcher(const QRegularExpression& pattern) : m_pattern(WithStepLimit(pattern)) {
    m_pattern.optimize(); // compiled here, not on the first line
}

LineMatch LineMatcher::Match(const QString& line) const {
    const QRegularExpressionMatch match = m_pattern.match(line);
    LineMatch result;
    // A match that ran into its limit is invalid; one that found nothing is valid.
    if (!match.isValid()) {
        result.gaveUp = true;
        return result;
    }
    result.matched = match.hasMatch();
    if (result.matched) {
        result.groups = match.capturedTexts();
        result.line = line;
    }
    return result;
}

} // namespace varno

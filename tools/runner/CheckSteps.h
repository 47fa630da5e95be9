#pragma once

#include "Script.h"

#include <QMap>
#include <QString>

#include <optional>

namespace varno::runner {

// Decimal (sign and fraction allowed) or 0x hex; nothing when the text is neither.
std::optional<double> ParseNumber(const QString& text);

// Milliseconds from 0 to a day; nothing when the text is not one.
std::optional<int> ParseMilliseconds(const QString& text);

// `expect REGEX [within MS] [as NAME]`: the options come off the end, in either order, each
// once; what is left is the expression.
struct ExpectParts {
    QString pattern;
    QString within; // empty: not given
    QString captureName;
};
ExpectParts SplitExpect(const QString& rest);

// The steps that check what arrived: expect, expect-not, check, measure, and timeout (the default
// `within` of the expects after it). Keeps what earlier lines declared: the default and
// each captured name's groups.
class CheckSteps {
public:
    // Nothing when the line was one of these and is now in `step` (a timeout only changes the
    // default: its kind is Timeout); an empty text when the verb is none of these; else the error.
    std::optional<QString> Parse(Step& step, const QString& verb, const QString& rest);

private:
    std::optional<QString> ParseExpect(Step& step, const QString& rest);
    std::optional<QString> ParseExpectNot(Step& step, const QString& rest);
    std::optional<QString> ParseCheck(Step& step, const QString& rest);
    std::optional<QString> ParseTimeout(Step& step, const QString& rest);
    std::optional<QString> ParseMeasureStep(Step& step, const QString& rest);
    // The pattern compiled, or its references checked and a stand-in compiled in its place.
    std::optional<QString> ParsePattern(Step& step, const QString& pattern, const QString& verb);
    std::optional<QString> CheckReferences(const QString& text) const;

    int m_defaultWithinMs = kDefaultExpectMs;
    QMap<QString, int> m_groups; // captured name → groups it offers (at least one)
};

// `check LEFT OP RIGHT` with captured values filled in: nothing when it holds, else why not.
std::optional<QString> EvaluateCheck(const QString& left, const QString& op, const QString& right);

} // namespace varno::runner

/*
 * Parses a measure step into a rule, holds a value against that rule, and words the result for
 * people. A parsed rule has either equals or within set, and marginal only together with within;
 * the evaluating and wording functions rely on this and read within unchecked. Errors travel as
 * text: a QString in the variant, or a filled optional from the inner parser, means the step was
 * refused and says why.
 */
#include "MeasureStep.h"

#include "CheckSteps.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace varno::runner {

namespace {

const QString kShape =
    QStringLiteral("measure needs NAME VALUE [UNIT] within LO..HI [marginal LO..HI], or NAME VALUE == TEXT");

std::variant<Limits, QString> ParseLimits(const QString& word, const QString& keyword) {
    // The lazy first group splits at the first "..", so "-1.5..2.5" gives "-1.5" and "2.5".
    static const QRegularExpression range(QStringLiteral(R"(^(.+?)\.\.(.+)$)"));
    const QRegularExpressionMatch m = range.match(word);
    const QString notNumbers = QStringLiteral("%1 needs LO..HI, two numbers, not \"%2\"").arg(keyword, word);
    if (!m.hasMatch())
        return notNumbers;
    const std::optional<double> low = ParseNumber(m.captured(1));
    const std::optional<double> high = ParseNumber(m.captured(2));
    // Infinity and NaN are refused as well; a NaN limit would slip past the comparison below and
    // then fail each value.
    if (!low.has_value() || !high.has_value() || !std::isfinite(*low) || !std::isfinite(*high))
        return notNumbers;
    // Equal ends are allowed: "5..5" accepts exactly 5.
    if (low.value() > high.value())
        return QStringLiteral("%1 %2: the low limit is above the high one").arg(keyword, word);
    return Limits{low.value(), high.value(), word};
}

bool Inside(const Limits& limits, double value) {
    return value >= limits.low && value <= limits.high;
}

// After the value: [UNIT] within LO..HI [marginal LO..HI].
std::optional<QString> ParseNumeric(MeasureRule& rule, QStringList words) {
    // A first word other than "within" is taken as the unit. With "dBm within 0..7 marginal 1..6",
    // dBm is removed here, the limits are words[1], and two words stay for the marginal band.
    if (!words.isEmpty() && words.first() != QLatin1String("within"))
        rule.unit = words.takeFirst();
    if (words.size() < 2 || words.first() != QLatin1String("within"))
        return kShape;
    auto within = ParseLimits(words[1], QStringLiteral("within"));
    if (const QString* why = std::get_if<QString>(&within))
        return *why;
    rule.within = std::get<Limits>(within);
    words = words.mid(2);
    if (words.isEmpty())
        return std::nullopt;
    if (words.size() != 2 || words.first() != QLatin1String("marginal"))
        return kShape;
    auto marginal = ParseLimits(words[1], QStringLiteral("marginal"));
    if (const QString* why = std::get_if<QString>(&marginal))
        return *why;
    rule.marginal = std::get<Limits>(marginal);
    // Checking both ends is enough, as low is not above high. Within 0..7, a band of 1..8 is
    // refused because 8 lies outside.
    if (!Inside(*rule.within, rule.marginal->low) || !Inside(*rule.within, rule.marginal->high))
        return QStringLiteral("marginal %1 is not inside within %2")
            .arg(rule.marginal->text, rule.within->text);
    return std::nullopt;
}

} // namespace

std::variant<MeasureRule, QString> ParseMeasure(const QString& rest) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    static const QRegularExpression text(QStringLiteral(R"(^(\S+)\s+(\S+)\s+==\s+(.+)$)"));
    MeasureRule rule;
    // The text form is tried first, since its TEXT may hold blanks that splitting into words would
    // lose. A unit before == does not match it and ends as a shape error below.
    if (const QRegularExpressionMatch m = text.match(rest); m.hasMatch()) {
        rule.name = m.captured(1);
        rule.value = m.captured(2);
        rule.equals = m.captured(3);
    } else {
        QStringList words = rest.split(blanks, Qt::SkipEmptyParts);
        if (words.size() < 2)
            return kShape;
        rule.name = words.takeFirst();
        rule.value = words.takeFirst();
        if (const std::optional<QString> why = ParseNumeric(rule, words))
            return *why;
    }
    // Checked for both forms: "tx.power-1" is accepted, "1tx" is refused for its leading digit.
    if (!name.match(rule.name).hasMatch())
        return QStringLiteral("measure needs a NAME of letters, digits and _.-, not \"%1\"").arg(rule.name);
    return rule;
}

Measured EvaluateMeasure(const MeasureRule& rule, const QString& value) {
    Measured measured{Measured::Outcome::Pass, value};
    if (rule.equals) {
        if (value != *rule.equals)
            measured.outcome = Measured::Outcome::Fail;
        return measured;
    }
    // A value that is no number counts as a fail, not as an error. Within 0..7 and marginal 1..6,
    // 3 passes, 6.5 is marginal and 7.5 fails.
    const std::optional<double> number = ParseNumber(value);
    if (!number || !Inside(*rule.within, *number))
        measured.outcome = Measured::Outcome::Fail;
    else if (rule.marginal && !Inside(*rule.marginal, *number))
        measured.outcome = Measured::Outcome::Marginal;
    return measured;
}

QString Validators(const MeasureRule& rule) {
    if (rule.equals)
        return QStringLiteral("== \"%1\"").arg(*rule.equals);
    // Only the outer limits carry the unit.
    QString text = WithUnit(rule, rule.within->text);
    if (rule.marginal)
        text += QStringLiteral(", marginal ") + rule.marginal->text;
    return text;
}

QStringList ValidatorList(const MeasureRule& rule) {
    if (rule.equals)
        return {QStringLiteral("== \"%1\"").arg(*rule.equals)};
    QStringList validators{QStringLiteral("within ") + rule.within->text};
    if (rule.marginal)
        validators << QStringLiteral("marginal ") + rule.marginal->text;
    return validators;
}

QString WithUnit(const MeasureRule& rule, const QString& value) {
    return rule.unit.isEmpty() ? value : value + u' ' + rule.unit;
}

QString Described(const MeasureRule& rule, const Measured& measured) {
    // One arg call fills all four places, so a measured text holding "%3" is printed, not
    // replaced.
    if (rule.equals)
        return QStringLiteral("%1 = \"%2\" %3: %4")
            .arg(rule.name, measured.value, Validators(rule), OutcomeText(measured.outcome));
    return QStringLiteral("%1 = %2 within %3: %4")
        .arg(rule.name, WithUnit(rule, measured.value), Validators(rule), OutcomeText(measured.outcome));
}

QString OutcomeText(Measured::Outcome outcome) {
    switch (outcome) {
    case Measured::Outcome::Pass:
        return QStringLiteral("pass");
    case Measured::Outcome::Marginal:
        return QStringLiteral("marginal");
    case Measured::Outcome::Fail:
        break;
    }
    // Fail, and a value outside the enum, both end here.
    return QStringLiteral("fail");
}

} // namespace varno::runner

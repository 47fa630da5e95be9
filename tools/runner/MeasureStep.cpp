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
    static const QRegularExpression range(QStringLiteral(R"(^(.+?)\.\.(.+)$)"));
    const QRegularExpressionMatch m = range.match(word);
    const QString notNumbers = QStringLiteral("%1 needs LO..HI, two numbers, not \"%2\"").arg(keyword, word);
    if (!m.hasMatch())
        return notNumbers;
    const std::optional<double> low = ParseNumber(m.captured(1));
    const std::optional<double> high = ParseNumber(m.captured(2));
    if (!low.has_value() || !high.has_value() || !std::isfinite(*low) || !std::isfinite(*high))
        return notNumbers;
    if (low.value() > high.value())
        return QStringLiteral("%1 %2: the low limit is above the high one").arg(keyword, word);
    return Limits{low.value(), high.value(), word};
}

bool Inside(const Limits& limits, double value) {
    return value >= limits.low && value <= limits.high;
}

// After the value: [UNIT] within LO..HI [marginal LO..HI].
std::optional<QString> ParseNumeric(MeasureSpec& spec, QStringList words) {
    if (!words.isEmpty() && words.first() != QLatin1String("within"))
        spec.unit = words.takeFirst();
    if (words.size() < 2 || words.first() != QLatin1String("within"))
        return kShape;
    auto within = ParseLimits(words[1], QStringLiteral("within"));
    if (const QString* why = std::get_if<QString>(&within))
        return *why;
    spec.within = std::get<Limits>(within);
    words = words.mid(2);
    if (words.isEmpty())
        return std::nullopt;
    if (words.size() != 2 || words.first() != QLatin1String("marginal"))
        return kShape;
    auto marginal = ParseLimits(words[1], QStringLiteral("marginal"));
    if (const QString* why = std::get_if<QString>(&marginal))
        return *why;
    spec.marginal = std::get<Limits>(marginal);
    if (!Inside(*spec.within, spec.marginal->low) || !Inside(*spec.within, spec.marginal->high))
        return QStringLiteral("marginal %1 is not inside within %2")
            .arg(spec.marginal->text, spec.within->text);
    return std::nullopt;
}

} // namespace

std::variant<MeasureSpec, QString> ParseMeasure(const QString& rest) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    static const QRegularExpression text(QStringLiteral(R"(^(\S+)\s+(\S+)\s+==\s+(.+)$)"));
    MeasureSpec spec;
    if (const QRegularExpressionMatch m = text.match(rest); m.hasMatch()) {
        spec.name = m.captured(1);
        spec.value = m.captured(2);
        spec.equals = m.captured(3);
    } else {
        QStringList words = rest.split(blanks, Qt::SkipEmptyParts);
        if (words.size() < 2)
            return kShape;
        spec.name = words.takeFirst();
        spec.value = words.takeFirst();
        if (const std::optional<QString> why = ParseNumeric(spec, words))
            return *why;
    }
    if (!name.match(spec.name).hasMatch())
        return QStringLiteral("measure needs a NAME of letters, digits and _.-, not \"%1\"").arg(spec.name);
    return spec;
}

Measured EvaluateMeasure(const MeasureSpec& spec, const QString& value) {
    Measured measured{Measured::Outcome::Pass, value};
    if (spec.equals) {
        if (value != *spec.equals)
            measured.outcome = Measured::Outcome::Fail;
        return measured;
    }
    const std::optional<double> number = ParseNumber(value);
    if (!number || !Inside(*spec.within, *number))
        measured.outcome = Measured::Outcome::Fail;
    else if (spec.marginal && !Inside(*spec.marginal, *number))
        measured.outcome = Measured::Outcome::Marginal;
    return measured;
}

QString Validators(const MeasureSpec& spec) {
    if (spec.equals)
        return QStringLiteral("== \"%1\"").arg(*spec.equals);
    QString text = WithUnit(spec, spec.within->text);
    if (spec.marginal)
        text += QStringLiteral(", marginal ") + spec.marginal->text;
    return text;
}

QStringList ValidatorList(const MeasureSpec& spec) {
    if (spec.equals)
        return {QStringLiteral("== \"%1\"").arg(*spec.equals)};
    QStringList validators{QStringLiteral("within ") + spec.within->text};
    if (spec.marginal)
        validators << QStringLiteral("marginal ") + spec.marginal->text;
    return validators;
}

QString WithUnit(const MeasureSpec& spec, const QString& value) {
    return spec.unit.isEmpty() ? value : value + u' ' + spec.unit;
}

QString Described(const MeasureSpec& spec, const Measured& measured) {
    if (spec.equals)
        return QStringLiteral("%1 = \"%2\" %3: %4")
            .arg(spec.name, measured.value, Validators(spec), OutcomeText(measured.outcome));
    return QStringLiteral("%1 = %2 within %3: %4")
        .arg(spec.name, WithUnit(spec, measured.value), Validators(spec), OutcomeText(measured.outcome));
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
    return QStringLiteral("fail");
}

} // namespace varno::runner

#include "CheckSteps.h"

#include "ScriptSource.h"

#include <QRegularExpression>

namespace varno::runner {

namespace {

// 86,400,000 ms, which still fits in an int.
constexpr int kLongestWaitMs = 24 * 60 * 60 * 1000;
const QString kNameChars = QStringLiteral("[A-Za-z_][A-Za-z0-9_]*");

} // namespace

std::optional<double> ParseNumber(const QString& text) {
    bool ok = false;
    double value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = static_cast<double>(text.mid(2).toULongLong(&ok, 16));
    else
        value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

namespace {

bool Holds(double a, const QString& op, double b) {
    if (op == QLatin1String("=="))
        return a == b;
    if (op == QLatin1String("!="))
        return a != b;
    if (op == QLatin1String("<"))
        return a < b;
    if (op == QLatin1String("<="))
        return a <= b;
    if (op == QLatin1String(">"))
        return a > b;
    // Whatever is not matched above counts as >=, so callers must pass one of the six operators
    // that ParseCheck accepts.
    return a >= b;
}

} // namespace

std::optional<int> ParseMilliseconds(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > kLongestWaitMs)
        return std::nullopt;
    return value;
}

std::optional<QString> CheckSteps::Parse(Step& step, const QString& verb, const QString& rest) {
    if (verb == QLatin1String("expect"))
        return ParseExpect(step, rest);
    if (verb == QLatin1String("expect-not"))
        return ParseExpectNot(step, rest);
    if (verb == QLatin1String("check"))
        return ParseCheck(step, rest);
    if (verb == QLatin1String("timeout"))
        return ParseTimeout(step, rest);
    if (verb == QLatin1String("measure"))
        return ParseMeasureStep(step, rest);
    return QString();
}

std::optional<QString> CheckSteps::ParseMeasureStep(Step& step, const QString& rest) {
    step.kind = Step::Kind::Measure;
    auto parsed = ParseMeasure(rest);
    if (const QString* why = std::get_if<QString>(&parsed))
        return *why;
    step.measure = std::get<MeasureRule>(parsed);
    const bool literal = VariableReferences(step.measure.value).empty();
    if (literal && !step.measure.equals && !ParseNumber(step.measure.value))
        return QStringLiteral("\"%1\" is not a number").arg(step.measure.value);
    return CheckReferences(rest);
}

namespace {

// The option's value taken off the end of `text`, when it ends with the option.
void TakeOption(const QRegularExpression& option, QString& text, QString& value) {
    if (!value.isEmpty())
        return;
    const QRegularExpressionMatch m = option.match(text);
    if (!m.hasMatch())
        return;
    value = m.captured(1);
    text.truncate(m.capturedStart());
}

} // namespace

ExpectParts SplitExpect(const QString& rest) {
    static const QRegularExpression as(QStringLiteral("\\s+as\\s+(%1)$").arg(kNameChars));
    static const QRegularExpression within(QStringLiteral("\\s+within\\s+(\\S+)$"));
    ExpectParts parts{rest, {}, {}};
    // Two rounds take both options in either order.
    for (int round = 0; round < 2; ++round) {
        TakeOption(as, parts.pattern, parts.captureName);
        TakeOption(within, parts.pattern, parts.within);
    }
    return parts;
}

std::optional<QString> CheckSteps::ParseExpect(Step& step, const QString& rest) {
    step.kind = Step::Kind::Expect;
    step.withinMs = m_defaultWithinMs;
    const ExpectParts parts = SplitExpect(rest);
    step.captureName = parts.captureName;
    if (!parts.within.isEmpty()) {
        const std::optional<int> ms = ParseMilliseconds(parts.within);
        if (!ms)
            return QStringLiteral("within needs milliseconds");
        step.withinMs = *ms;
    }
    if (auto why = ParsePattern(step, parts.pattern, QStringLiteral("expect")))
        return why;
    if (!step.captureName.isEmpty())
        m_groups[step.captureName] = std::max(1, step.pattern.captureCount());
    return std::nullopt;
}

std::optional<QString> CheckSteps::ParseExpectNot(Step& step, const QString& rest) {
    step.kind = Step::Kind::ExpectNot;
    static const QRegularExpression forMs(QStringLiteral("\\s+for\\s+(\\S+)$"));
    const QRegularExpressionMatch m = forMs.match(rest);
    const std::optional<int> ms = m.hasMatch() ? ParseMilliseconds(m.captured(1)) : std::nullopt;
    // Covers both a missing `for` and a bad number. Past this point the match exists, so
    // capturedStart() is a real position to cut at.
    if (!ms)
        return QStringLiteral("expect-not needs REGEX for MILLISECONDS");
    step.withinMs = *ms;
    return ParsePattern(step, rest.left(m.capturedStart()), QStringLiteral("expect-not"));
}

std::optional<QString> CheckSteps::ParsePattern(Step& step, const QString& pattern, const QString& verb) {
    if (pattern.isEmpty())
        return QStringLiteral("%1 needs a regular expression: none given").arg(verb);
    if (auto why = CheckReferences(pattern))
        return why;
    // The original text is kept beside the compiled pattern because the references in it can be
    // filled in only when their values are known.
    step.patternText = pattern;
    // A captured value is filled in as plain text; a stand-in checks the rest now.
    QString standIn = pattern;
    const std::vector<VariableReference> refs = VariableReferences(pattern);
    // Replaced from the back so that earlier offsets stay right: "id=${ID};" is compiled as
    // "id=x;". The x adds no group, so captureCount() counts just the groups written in the
    // script.
    for (auto ref = refs.rbegin(); ref != refs.rend(); ++ref)
        standIn.replace(ref->start, ref->length, QStringLiteral("x"));
    step.pattern = QRegularExpression(standIn);
    if (!step.pattern.isValid())
        return QStringLiteral("%1 needs a regular expression: %2").arg(verb, step.pattern.errorString());
    return std::nullopt;
}

std::optional<QString> CheckSteps::ParseCheck(Step& step, const QString& rest) {
    step.kind = Step::Kind::Check;
    // The left value cannot contain blanks, while the right one takes the rest of the line, blanks
    // included.
    static const QRegularExpression shape(QStringLiteral(R"(^(\S+)\s+(==|!=|<=|>=|<|>)\s+(.+)$)"));
    const QRegularExpressionMatch m = shape.match(rest);
    if (!m.hasMatch())
        return QStringLiteral("check needs VALUE OP VALUE, OP one of == != < <= > >=");
    step.checkLeft = m.captured(1);
    step.checkOp = m.captured(2);
    step.checkRight = m.captured(3);
    return CheckReferences(rest);
}

std::optional<QString> CheckSteps::ParseTimeout(Step& step, const QString& rest) {
    step.kind = Step::Kind::Timeout;
    const std::optional<int> ms = ParseMilliseconds(rest);
    if (!ms)
        return QStringLiteral("timeout needs milliseconds");
    // Expects parsed earlier hold their own copy of the old default and do not change.
    m_defaultWithinMs = *ms;
    return std::nullopt;
}

std::optional<QString> CheckSteps::CheckReferences(const QString& text) const {
    for (const VariableReference& ref : VariableReferences(text)) {
        // A name nothing captured before is the expansion's error already.
        const int groups = m_groups.value(ref.name, 0);
        // With two groups captured, ${ID.2} passes and ${ID.3} is refused while parsing, before it
        // could fall back to the whole match.
        if (groups > 0 && (ref.group < 1 || ref.group > groups))
            return QStringLiteral("${%1.%2}: the expect capturing %1 has %3 group(s)")
                .arg(ref.name)
                .arg(ref.group)
                .arg(groups);
    }
    return std::nullopt;
}

std::optional<QString> EvaluateCheck(const QString& left, const QString& op, const QString& right) {
    const std::optional<double> a = ParseNumber(left);
    const std::optional<double> b = ParseNumber(right);
    if (a && b) {
        if (Holds(*a, op, *b))
            return std::nullopt;
    } else if (op == QLatin1String("==") || op == QLatin1String("!=")) {
        if ((left == right) == (op == QLatin1String("==")))
            return std::nullopt;
    } else {
        return QStringLiteral("\"%1\" %2 \"%3\": %2 compares numbers only").arg(left, op, right);
    }
    return QStringLiteral("\"%1\" %2 \"%3\" does not hold").arg(left, op, right);
}

} // namespace varno::runner

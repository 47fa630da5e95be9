#include "widgets/LineFilter.h"

namespace {

// "ID=12 rest", "id=12": the terminal and what follows it.
const QRegularExpression& IdPrefix() {
    static const QRegularExpression prefix(QStringLiteral("^ID=(\\d{1,9})(?:\\s+|$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return prefix;
}

// How the decoded lines name a terminal: ID=0005, ID1=3, 终端ID：0005.
const QRegularExpression& IdField() {
    static const QRegularExpression field(QStringLiteral("ID\\d?\\s*[=:：]\\s*(\\d{1,9})"));
    return field;
}

} // namespace

LineFilter LineFilter::Parse(const QString& typed) {
    LineFilter filter;
    QString rest = typed.trimmed();
    if (const QRegularExpressionMatch id = IdPrefix().match(rest); id.hasMatch()) {
        filter.m_id = id.captured(1).toLongLong();
        rest = rest.mid(id.capturedLength()).trimmed();
    }
    if (rest.size() < 2 || !rest.startsWith(u'/') || !rest.endsWith(u'/')) {
        filter.m_text = rest;
        return filter;
    }
    QRegularExpression expression(rest.mid(1, rest.size() - 2));
    if (!expression.isValid()) {
        filter.m_error = QStringLiteral("正则表达式有误：%1").arg(expression.errorString());
        return filter;
    }
    expression.optimize();
    filter.m_expression = std::move(expression);
    return filter;
}

// The first ID a line names is the terminal it is about; later ones (a second-level
// terminal behind it) are details.
bool LineFilter::NamesTerminal(QStringView line) const {
    const QRegularExpressionMatch field = IdField().match(line);
    return field.hasMatch() && field.capturedView(1).toLongLong() == *m_id;
}

bool LineFilter::Matches(QStringView line) const {
    if (!m_error.isEmpty())
        return false;
    if (m_id && !NamesTerminal(line))
        return false;
    if (m_expression)
        return m_expression->match(line).hasMatch();
    return m_text.isEmpty() || line.contains(m_text, Qt::CaseInsensitive);
}

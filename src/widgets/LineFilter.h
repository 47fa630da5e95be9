#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

// What the live filter over the display log lets through: a text (any case), a /regular
// expression/, and in front of either "ID=n" for the lines about terminal n, the first ID
// they name (ID=0005, ID=5, 终端ID：0005). An empty filter lets every line through.
class LineFilter {
public:
    // The filter typed into the box; a faulty expression leaves error() set and matches
    // nothing, so a half-typed expression never shows the wrong lines as a match.
    static LineFilter Parse(const QString& typed);

    bool IsEmpty() const { return !m_id && m_text.isEmpty() && !m_expression && m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    bool Matches(QStringView line) const;

private:
    bool NamesTerminal(QStringView line) const;

    std::optional<qint64> m_id;
    QString m_text;
    std::optional<QRegularExpression> m_expression;
    QString m_error;
};

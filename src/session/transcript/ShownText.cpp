#include "session/transcript/ShownText.h"

#include <QRegularExpression>

namespace varno {

namespace {

bool IsControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
}

QString Escape(QChar c) {
    switch (c.unicode()) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
    }
}

} // namespace

QString EscapeControls(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text)
        if (IsControl(c))
            shown += Escape(c);
        else
            shown += c;
    return shown;
}

QStringList ShownLines(const QString& text, LineKind kind) {
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    if (kind == LineKind::Decoded) {
        // The line break in front is the console's own: each frame starts a new line.
        qsizetype start = 0;
        while (start < text.size() && (text[start] == u'\r' || text[start] == u'\n'))
            ++start;
        const QString body = text.mid(start);
        return body.isEmpty() ? QStringList() : QStringList{EscapeControls(body)};
    }
    QStringList lines;
    for (const QString& piece : text.split(breaks, Qt::SkipEmptyParts))
        lines << EscapeControls(piece);
    return lines;
}

} // namespace varno

/*
 * Turns session text into lines that are fit to show. ShownLines cuts the text at its line breaks,
 * or keeps a decoded one whole, and passes each part through EscapeControls, so no raw control
 * character is left in the result.
 */
#include "session/transcript/ShownText.h"

#include <algorithm>

namespace varno {

namespace {

bool IsControl(QChar c) {
    const char16_t u = c.unicode();
    // The C0 range, DEL and the C1 range 0x80 to 0x9F, which some terminals also obey.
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
        // At least two digits: 0x07 gives \x07 and 0x1B gives \x1B.
        return QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
    }
}

bool IsLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

// Most lines hold no control character and are shown as they are, without a copy.
QString EscapeControls(const QString& text) {
    const auto first = std::find_if(text.begin(), text.end(), IsControl);
    if (first == text.end())
        return text;
    QString shown = text.first(first - text.begin());
    shown.reserve(text.size() + 8);
    for (auto c = first; c != text.end(); ++c)
        if (IsControl(*c))
            shown += Escape(*c);
        else
            shown += *c;
    return shown;
}

QStringList ShownLines(const QString& text, LineKind kind) {
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        // Skips a whole run of breaks, so blank lines vanish and a text of breaks alone gives no
        // line.
        while (start < text.size() && IsLineBreak(text[start]))
            ++start;
        // A decoded line keeps the breaks inside it; the one in front is the console's own.
        qsizetype end = start;
        // "\r\nab\ncd" gives the single line ab\ncd with a visible escape when decoded, and the
        // two lines ab and cd otherwise.
        if (kind == LineKind::Decoded)
            end = text.size();
        else
            while (end < text.size() && !IsLineBreak(text[end]))
                ++end;
        if (end > start)
            lines << EscapeControls(start == 0 && end == text.size() ? text
                                                                     : text.sliced(start, end - start));
        start = end;
    }
    return lines;
}

} // namespace varno

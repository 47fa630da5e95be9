#include "session/LineStore.h"

#include "session/LineBreaks.h"

#include <algorithm>

namespace varno {

LineStore::LineStore(qsizetype scrollback) : m_scrollback(std::max<qsizetype>(scrollback, 1)) {}

void LineStore::Append(QStringView text, LineKind kind, qint64 timeMs) {
    if (text.isEmpty())
        return;
    ForEachLinePiece(text, [&](QStringView piece, bool startsLine) {
        if (!startsLine && m_lastLineShown) {
            m_lines.back().text += piece;
            return;
        }
        m_lines.push_back(NewLine(piece, kind, timeMs));
        m_lastLineShown = true;
    });
}

// A full ring hands its oldest line's buffer to the new one, so appending costs no more
// with a full scrollback than with an empty one.
LogLine LineStore::NewLine(QStringView text, LineKind kind, qint64 timeMs) {
    if (size() < m_scrollback)
        return LogLine{text.toString(), timeMs, kind};
    LogLine line = std::move(m_lines.front());
    m_lines.pop_front();
    ++m_first;
    line.text.resize(0);
    line.text.append(text);
    line.timeMs = timeMs;
    line.kind = kind;
    return line;
}

void LineStore::Clear() {
    m_first = endNumber();
    m_lines.clear();
    m_lastLineShown = false;
}

} // namespace varno

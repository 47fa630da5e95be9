#include "session/transcript/LineStore.h"

#include "session/transcript/LineBreaks.h"

#include <algorithm>

namespace varno {

LineStore::LineStore(qsizetype scrollback, qint64 scrollbackBytes)
    : m_scrollback(std::max<qsizetype>(scrollback, 0)),
      m_scrollbackBytes(std::max<qint64>(scrollbackBytes, 1)) {}

void LineStore::Append(QStringView text, LineKind kind, qint64 timeMs) {
    if (text.isEmpty() || m_scrollback == 0)
        return;
    ForEachLinePiece(text, [&](QStringView piece, bool startsLine) {
        if (!startsLine && m_lastLineShown) {
            m_lines.back().text += piece;
            m_bytes += piece.size() * 2;
            return;
        }
        m_lines.push_back(NewLine(piece, kind, timeMs));
        m_bytes += BytesOf(piece.size());
        m_lastLineShown = true;
    });
    KeepWithinBytes();
}

void LineStore::DropOldest() {
    m_bytes -= BytesOf(m_lines.front().text.size());
    m_lines.pop_front();
    ++m_first;
}

void LineStore::KeepWithinBytes() {
    while (m_bytes > m_scrollbackBytes && m_lines.size() > 1)
        DropOldest();
}

// A full ring hands its oldest line's buffer to the new one, so appending costs no more
// with a full scrollback than with an empty one. A buffer much larger than the new line
// needs is let go instead, so memory follows what the lines hold.
LogLine LineStore::NewLine(QStringView text, LineKind kind, qint64 timeMs) {
    if (size() < m_scrollback)
        return LogLine{text.toString(), timeMs, kind};
    const bool reusable = m_lines.front().text.capacity() <= 2 * text.size() + 128;
    if (!reusable) {
        DropOldest();
        return LogLine{text.toString(), timeMs, kind};
    }
    m_bytes -= BytesOf(m_lines.front().text.size());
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
    m_bytes = 0;
    m_lastLineShown = false;
}

} // namespace varno

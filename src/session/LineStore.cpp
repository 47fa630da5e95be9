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
        m_lines.push_back(LogLine{piece.toString(), timeMs, kind});
        m_lastLineShown = true;
    });
    DropBeyondScrollback();
}

void LineStore::Clear() {
    m_first = endNumber();
    m_lines.clear();
    m_lastLineShown = false;
}

void LineStore::DropBeyondScrollback() {
    while (size() > m_scrollback) {
        m_lines.pop_front();
        ++m_first;
    }
}

} // namespace varno

#pragma once

#include "session/transcript/LineKind.h"

#include <QString>
#include <QStringView>

#include <deque>

namespace varno {

struct LogLine {
    QString text;
    qint64 timeMs = 0; // local wall-clock time the line began, ms since the epoch
    LineKind kind = LineKind::Info;
};

// The display's scrollback: the latest lines in a ring, bounded by count and by bytes (so a
// flood of very long lines cannot take the memory). Lines are numbered from the start of the
// run, so a position survives the oldest lines leaving. The latest line always stays, even
// when it alone is larger than the bound; a store of no lines (kNoScrollback: nobody reads it
// back) keeps none.
class LineStore {
public:
    static constexpr qsizetype kDefaultScrollback = 100000;
    static constexpr qsizetype kNoScrollback = 0;
    static constexpr qint64 kDefaultScrollbackBytes = 64LL * 1024 * 1024;
    // What a line costs beside its characters: the entry and the string's header.
    static constexpr qint64 kLineOverheadBytes = 64;

    explicit LineStore(qsizetype scrollback = kDefaultScrollback,
                       qint64 scrollbackBytes = kDefaultScrollbackBytes);

    // Each line break in text starts a new line; text before the first break continues
    // the last line.
    void Append(QStringView text, LineKind kind, qint64 timeMs);
    // Forgets every line so far; text that would continue the last line starts a new one.
    void Clear();

    qint64 firstNumber() const { return m_first; }
    qint64 endNumber() const { return m_first + static_cast<qint64>(m_lines.size()); }
    qint64 size() const { return static_cast<qint64>(m_lines.size()); }
    const LogLine& at(qint64 number) const { return m_lines[static_cast<std::size_t>(number - m_first)]; }
    qsizetype scrollback() const { return m_scrollback; }
    qint64 scrollbackBytes() const { return m_scrollbackBytes; }
    // The lines' characters (two bytes each) and their overhead.
    qint64 bytes() const { return m_bytes; }

    static qint64 BytesOf(qsizetype characters) { return characters * 2 + kLineOverheadBytes; }

private:
    LogLine NewLine(QStringView text, LineKind kind, qint64 timeMs);
    void DropOldest();
    void KeepWithinBytes();

    qsizetype m_scrollback;
    qint64 m_scrollbackBytes;
    qint64 m_bytes = 0;
    qint64 m_first = 0;           // number of the oldest line kept
    bool m_lastLineShown = false; // false before the first line and after a clear
    std::deque<LogLine> m_lines;
};

} // namespace varno

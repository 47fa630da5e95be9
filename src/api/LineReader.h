#pragma once

#include <QByteArray>

#include <vector>

namespace varno::api {

// Cuts a connection's bytes into lines. A line longer than the limit is refused as soon as
// it is known to be: the bytes are not kept while it grows.
class LineReader {
public:
    static constexpr qsizetype kMaxLineBytes = 1 << 20;

    // Appends bytes and hands out the lines they completed (without "\n" or "\r\n"; blank
    // lines skipped); false when a line is over the limit.
    bool Feed(const QByteArray& bytes, std::vector<QByteArray>& lines);

private:
    QByteArray m_partial;
};

} // namespace varno::api

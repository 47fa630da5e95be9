#pragma once

#include <QStringView>

namespace varno {

// Calls piece(text, startsLine) for each part of text between line breaks ("\r\n", "\r" or
// "\n"); the first part continues the current line, every later part starts a new one.
template <class Piece> void ForEachLinePiece(QStringView text, Piece piece) {
    qsizetype start = 0;
    bool startsLine = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        piece(text.sliced(start, i - start), startsLine);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
        startsLine = true;
    }
    piece(text.sliced(start), startsLine);
}

} // namespace varno

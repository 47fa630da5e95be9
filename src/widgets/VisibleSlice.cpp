/*
 * Measures a long line piece by piece from its start: pieces that end left of the view are
 * skipped, then pieces are taken until the pen passes viewWidth. Lines up to kLongLine are
 * returned whole.
 */
#include "widgets/VisibleSlice.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// A piece never splits a surrogate pair.
qsizetype PieceEnd(const QString& text, qsizetype from) {
    qsizetype to = std::min(text.size(), from + VisibleSlice::kPiece);
    // The piece grows by one to take in the low half of the pair.
    if (to < text.size() && text[to - 1].isHighSurrogate())
        ++to;
    return to;
}

} // namespace

VisibleSlice VisibleSlice::Of(const QFontMetrics& metrics, const QString& text, int x, int viewWidth) {
    if (text.size() <= kLongLine) {
        const int width = metrics.horizontalAdvance(text);
        return VisibleSlice{0, text.size(), x, width};
    }
    VisibleSlice slice;
    qsizetype at = 0;
    int pen = x;
    for (qsizetype to = PieceEnd(text, at); at < text.size(); to = PieceEnd(text, at)) {
        const int advance = metrics.horizontalAdvance(text.sliced(at, to - at));
        if (pen + advance >= 0)
            break;
        pen += advance;
        at = to;
    }
    slice.from = at;
    slice.x = pen;
    while (at < text.size() && pen <= viewWidth) {
        const qsizetype to = PieceEnd(text, at);
        pen += metrics.horizontalAdvance(text.sliced(at, to - at));
        at = to;
    }
    slice.to = at;
    // The rest is estimated from the characters measured, so a scroll range exists without
    // shaping the whole line.
    const qsizetype measured = std::max<qsizetype>(at, 1);
    // The skipped pieces count as measured too. If 1024 of 10000 characters took 8192 pixels, the
    // other 8976 add 71808, giving 80000; the cap keeps the conversion within int.
    const double perCharacter = double(pen - x) / double(measured);
    slice.width = (pen - x) + static_cast<int>(std::min(perCharacter * double(text.size() - at), 1.0e9));
    return slice;
}

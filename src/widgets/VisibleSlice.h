#pragma once

#include <QString>

class QFontMetrics;

// The part of a line that falls inside the view, so a line of hundreds of thousands of
// characters costs a screenful of shaping, not its whole length.
struct VisibleSlice {
    qsizetype from = 0; // first character drawn
    qsizetype to = 0;   // one past the last character drawn
    int x = 0;          // where the character at from starts
    int width = 0;      // the whole line's width: exact for short lines, estimated for long ones

    // x is where the line starts (negative when scrolled right), viewWidth the width shown.
    static VisibleSlice Of(const QFontMetrics& metrics, const QString& text, int x, int viewWidth);

    static constexpr qsizetype kLongLine = 2048; // shorter lines are drawn and measured whole
    static constexpr qsizetype kPiece = 256;     // long lines are measured in pieces of this many
};

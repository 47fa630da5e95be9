/*
 * Swaps control characters for single visible symbols, so the string's length and the positions in
 * it stay the same.
 */
#include "widgets/ControlPictures.h"

#include <algorithm>

namespace {

constexpr char16_t kDelete = 0x7F;
constexpr char16_t kPictureOfNull = 0x2400;
constexpr char16_t kPictureOfDelete = 0x2421;

bool IsControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == kDelete;
}

} // namespace

QString WithControlPictures(const QString& text) {
    if (std::none_of(text.begin(), text.end(), IsControl))
        return text;
    QString shown = text;
    for (QChar& c : shown) {
        // DEL lies outside the C0 block and has its own symbol; the others are offset from 0x2400,
        // so ESC, 0x1B, becomes 0x241B.
        if (c.unicode() == kDelete)
            c = QChar(kPictureOfDelete);
        else if (c.unicode() < 0x20)
            c = QChar(static_cast<char16_t>(kPictureOfNull + c.unicode()));
    }
    return shown;
}

/*
 * Walks the text one sequence at a time: the lead byte sets a length of one to four, and each byte
 * after it must have 10 as its top bits. An empty text passes.
 */
#pragma once

#include <string_view>

// True when the text is well-formed UTF-8 (what the window's text conversion expects).
inline bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else
            return false;
        // Comes before the loop that indexes those bytes: a lone 0xE2 at the end would need three.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

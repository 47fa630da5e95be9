#pragma once

#include "protocol/Bytes.h"

#include <string>
#include <string_view>

// "4E 54 55" → the bytes, for writing expected frames in tests.
inline varno::Bytes Hex(std::string_view text) {
    varno::Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 3)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return bytes;
}

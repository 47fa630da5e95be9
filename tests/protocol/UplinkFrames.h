#pragma once

// Uplink frames for the decoder tests, written byte by byte on top of a fixed head.
#include "protocol/Bytes.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace varno::test {

// Bytes written at one offset of a frame, counted from the lead byte.
struct Patch {
    std::size_t at;
    std::vector<std::uint8_t> bytes;
};

// ED 05 78 56 34 12 <type>, zeros after it, then the patches.
inline Bytes Frame(std::uint8_t type, std::initializer_list<Patch> patches = {}) {
    Bytes frame(32, 0);
    const std::uint8_t head[] = {0xED, 0x05, 0x78, 0x56, 0x34, 0x12, type};
    std::copy(std::begin(head), std::end(head), frame.begin());
    for (const Patch& patch : patches)
        std::copy(patch.bytes.begin(), patch.bytes.end(), frame.begin() + static_cast<long>(patch.at));
    return frame;
}

// n bytes counting up from first.
inline std::vector<std::uint8_t> Counting(std::uint8_t first, std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// The time stamp line of every frame built by Frame().
inline const std::string kStamp = "\r\nT=12345678.05  ";

// "%02X-" of n bytes counting up from first.
inline std::string DashedHex(std::uint8_t first, std::size_t n) {
    std::string text;
    const char* digits = "0123456789ABCDEF";
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(first + i);
        text += digits[b >> 4];
        text += digits[b & 0x0F];
        text += '-';
    }
    return text;
}

} // namespace varno::test

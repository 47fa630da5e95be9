#include "sim/Wire.h"

namespace varno::sim {

std::uint8_t Checksum(ByteView bytes) {
    std::uint8_t folded = 0;
    for (const std::uint8_t byte : bytes)
        folded ^= byte;
    return static_cast<std::uint8_t>(folded + 1);
}

std::string HexText(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
        text += ' ';
    }
    return text;
}

} // namespace varno::sim

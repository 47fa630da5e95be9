#include "protocol/commandbar/HexRefusal.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/Utf8.h"

#include <cstdio>

namespace varno::commandbar {

namespace {

// A control character (a pasted tab) is named by its code point: it shows as nothing.
std::string Shown(char32_t c) {
    if (c >= 0x20 && c != 0x7F)
        return varno::ToUtf8(std::u32string_view(&c, 1));
    char name[8];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

} // namespace

std::optional<std::string> HexRefusalReason(std::u32string_view text, std::size_t limit) {
    // The parser examines every character but the blanks, so the first other one is its fault.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U' ' && HexCharToNibble(text[i]) >= 16)
            return "第 " + std::to_string(i + 1) + " 个字符“" + Shown(text[i]) + "”不是十六进制数字";
    }
    const std::size_t count = HexToBytesKeepTail(text).count;
    if (count >= limit)
        return "共 " + std::to_string(count) + " 字节，最多 " + std::to_string(limit - 1) + " 字节";
    return std::nullopt;
}

} // namespace varno::commandbar

#include "protocol/commandbar/RowPlaceholders.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/Utf8.h"

#include <algorithm>

namespace varno::commandbar {

namespace {

enum class Slot { Length, Checksum };

struct PendingSlot {
    Slot slot;
    std::size_t at; // where its bytes stand in the row
};

ExpandedRow Failed(std::string text) {
    ExpandedRow row;
    row.error = std::move(text);
    return row;
}

} // namespace

bool HasPlaceholders(std::u32string_view text) {
    return text.find(U'{') != std::u32string_view::npos;
}

ExpandedRow ExpandPlaceholders(std::u32string_view text, std::uint32_t counter) {
    ExpandedRow row;
    std::vector<PendingSlot> slots;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t open = std::min(text.find(U'{', at), text.size());
        const HexParse literal = HexToBytesKeepTail(text.substr(at, open - at));
        if (!literal.valid())
            return Failed("占位符之间不是十六进制数字：" + ToUtf8(text.substr(at, open - at)));
        row.bytes.insert(row.bytes.end(), literal.bytes.begin(), literal.bytes.end());
        if (open == text.size())
            break;
        const std::size_t close = text.find(U'}', open);
        if (close == std::u32string_view::npos)
            return Failed("占位符缺少 }：" + ToUtf8(text.substr(open)));
        const std::u32string_view name = text.substr(open + 1, close - open - 1);
        if (name == U"n" || name == U"n:1") {
            row.bytes.push_back(static_cast<std::uint8_t>(counter & 0xFF));
            row.counted = true;
        } else if (name == U"n:2") {
            row.bytes.push_back(static_cast<std::uint8_t>(counter & 0xFF));
            row.bytes.push_back(static_cast<std::uint8_t>(counter >> 8 & 0xFF));
            row.counted = true;
        } else if (name == U"len") {
            slots.push_back({Slot::Length, row.bytes.size()});
            row.bytes.insert(row.bytes.end(), 2, 0);
        } else if (name == U"cs") {
            slots.push_back({Slot::Checksum, row.bytes.size()});
            row.bytes.push_back(0);
        } else {
            return Failed("未知的占位符 {" + ToUtf8(name) + "}");
        }
        at = close + 1;
    }
    // Lengths first: the checksum covers them.
    for (const PendingSlot& s : slots) {
        if (s.slot != Slot::Length)
            continue;
        if (row.bytes.size() < s.at + 2 + 2)
            return Failed("{len} 之后应有命令字、数据、校验和与帧尾");
        const std::size_t counted = row.bytes.size() - (s.at + 2) - 2;
        row.bytes[s.at] = static_cast<std::uint8_t>(counted & 0xFF);
        row.bytes[s.at + 1] = static_cast<std::uint8_t>(counted >> 8 & 0xFF);
    }
    for (const PendingSlot& s : slots) {
        if (s.slot != Slot::Checksum)
            continue;
        if (s.at < 2)
            return Failed("{cs} 之前没有可校验的字节");
        row.bytes[s.at] = FrameChecksum(ByteView(row.bytes).subspan(1, s.at - 1));
    }
    return row;
}

} // namespace varno::commandbar

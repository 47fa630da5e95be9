#include "protocol/automation/ReplyTemplate.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/Utf8.h"

#include <charconv>

namespace varno::automation {

namespace {

struct CaptureRef {
    std::size_t index = 0; // 1-based
    int decimalBytes = 0;  // 0: the capture's bytes
};

std::optional<CaptureRef> ReadRef(std::u32string_view name) {
    CaptureRef ref;
    std::size_t i = 0;
    while (i < name.size() && name[i] >= U'0' && name[i] <= U'9')
        ref.index = ref.index * 10 + (name[i++] - U'0');
    if (i == 0 || ref.index == 0)
        return std::nullopt;
    const std::u32string_view rest = name.substr(i);
    if (rest.empty())
        return ref;
    if (rest == U":d")
        ref.decimalBytes = 1;
    else if (rest == U":d2")
        ref.decimalBytes = 2;
    else
        return std::nullopt;
    return ref;
}

std::u32string HexText(ByteView bytes) {
    const std::string text = BytesToHexText(bytes);
    return std::u32string(text.begin(), text.end());
}

std::optional<Bytes> CaptureBytes(const Capture& capture, int decimalBytes) {
    if (decimalBytes == 0) {
        if (const Bytes* bytes = std::get_if<Bytes>(&capture))
            return *bytes;
        const std::string& text = std::get<std::string>(capture);
        const HexParse parse = HexToBytesKeepTail(std::u32string(text.begin(), text.end()));
        if (!parse.valid())
            return std::nullopt;
        return parse.bytes;
    }
    long long value = 0;
    if (const Bytes* bytes = std::get_if<Bytes>(&capture)) {
        for (auto it = bytes->rbegin(); it != bytes->rend(); ++it)
            value = value << 8 | *it;
    } else {
        const std::string& text = std::get<std::string>(capture);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size())
            return std::nullopt;
    }
    Bytes out{static_cast<std::uint8_t>(value & 0xFF)};
    if (decimalBytes == 2)
        out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
    return out;
}

commandbar::ExpandedRow Failed(std::string text) {
    commandbar::ExpandedRow row;
    row.error = std::move(text);
    return row;
}

} // namespace

commandbar::ExpandedRow FillReply(std::u32string_view reply, const std::vector<Capture>& captures,
                                  std::uint32_t counter) {
    std::u32string filled;
    std::size_t at = 0;
    while (at < reply.size()) {
        const std::size_t open = reply.find(U'{', at);
        const std::size_t close = open == std::u32string_view::npos ? open : reply.find(U'}', open);
        if (close == std::u32string_view::npos) {
            filled += reply.substr(at);
            break;
        }
        filled += reply.substr(at, open - at);
        const std::u32string_view name = reply.substr(open + 1, close - open - 1);
        const std::optional<CaptureRef> ref = ReadRef(name);
        if (!ref) {
            filled += reply.substr(open, close - open + 1); // a row placeholder, left to the row
        } else if (ref->index > captures.size()) {
            return Failed("应答中的 {" + ToUtf8(name) + "} 没有对应的捕获");
        } else if (const std::optional<Bytes> bytes =
                       CaptureBytes(captures[ref->index - 1], ref->decimalBytes)) {
            filled += HexText(*bytes);
        } else {
            return Failed("捕获 {" + ToUtf8(name) + "} 不能写成字节");
        }
        at = close + 1;
    }
    return commandbar::ExpandPlaceholders(filled, counter);
}

} // namespace varno::automation

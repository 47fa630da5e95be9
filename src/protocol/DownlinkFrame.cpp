#include "protocol/DownlinkFrame.h"

#include <algorithm>
#include <cstring>

namespace varno {

// XOR of all bytes plus one, kept to 8 bits: 02 00 04 01 gives 07, then 08. No bytes at all give
// 1.
std::uint8_t FrameChecksum(ByteView bytes) {
    std::uint8_t x = 0;
    for (std::uint8_t b : bytes)
        x ^= b;
    return static_cast<std::uint8_t>(x + 1);
}

// Grown from the header: a frame sized first and filled through memcpy or std::copy makes GCC 12
// at -O3 warn of a copy out of bounds that cannot happen.
Bytes BuildDownlinkFrame(const CommandHeader& header, ByteView payload) {
    Bytes frame(header.begin(), header.end());
    frame.insert(frame.end(), payload.begin(), payload.end());
    const std::uint8_t checksum = FrameChecksum(frame);
    frame.insert(frame.begin(), kFrameStart);
    frame.push_back(checksum);
    frame.push_back(kFrameEnd);
    return frame;
}

CommandHeader WithPayloadLength(CommandHeader header, std::size_t payloadLength) {
    // The 2 stands for the class and code bytes, and the low byte goes first: a payload of 300
    // counts 302, or 0x012E, stored as 2E 01.
    const std::size_t count = 2 + payloadLength;
    header[0] = static_cast<std::uint8_t>(count & 0xFF);
    header[1] = static_cast<std::uint8_t>((count >> 8) & 0xFF);
    return header;
}

namespace {

// Decimal value of one dotted part, low 8 bits kept.
std::uint8_t AddressPart(std::string_view part) {
    long long value = 0;
    std::size_t i = 0;
    while (i < part.size() && part[i] == ' ')
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '-' || part[i] == '+'))
        negative = part[i++] == '-';
    // The mask keeps a long run of digits from overflowing and leaves the low 8 bits intact, so
    // "300" still ends as 44. A part without digits gives 0.
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
        value = (value * 10 + (part[i] - '0')) & 0xFFFFFFFF;
    return static_cast<std::uint8_t>((negative ? -value : value) & 0xFF);
}

} // namespace

// Filled in a fixed array: growing a vector from the two constant arrays makes GCC 12 at -O3
// warn of a copy out of bounds that cannot happen.
Bytes BuildSetGatewayPortFrame(std::string_view localAddress, std::string_view localPort) {
    std::array<std::uint8_t, kSetGatewayPortSize> frame{};
    auto out = std::copy(kSetGatewayPortLead.begin(), kSetGatewayPortLead.end(), frame.begin());
    out = std::copy(kSetGatewayPortKind.begin(), kSetGatewayPortKind.end(), out);
    std::string_view rest = localAddress;
    // The fourth part takes all the remaining text, and AddressPart stops at its first non-digit.
    // Missing parts are read as empty and become 0, so four bytes are written whatever the input.
    for (int i = 0; i < 4; ++i) {
        const std::size_t dot = i < 3 ? rest.find('.') : std::string_view::npos;
        *out++ = AddressPart(rest.substr(0, dot));
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    const std::u32string wide(localPort.begin(), localPort.end());
    // Only the low 16 bits are sent, low byte first: port 8080 is 0x1F90 and goes out as 90 1F.
    const auto value = static_cast<std::uint32_t>(LeadingDecimal(wide));
    *out++ = static_cast<std::uint8_t>(value & 0xFF);
    *out = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    return Bytes(frame.begin(), frame.end());
}

std::uint8_t HexCharToNibble(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return static_cast<std::uint8_t>(c - U'0');
    if (c >= U'A' && c <= U'F')
        return static_cast<std::uint8_t>(c - U'A' + 10);
    if (c >= U'a' && c <= U'f')
        return static_cast<std::uint8_t>(c - U'a' + 10);
    if (c == U'\r' || c == U'\n')
        return static_cast<std::uint8_t>(c);
    // Lies above any digit value, so callers can reject it with a test for 16 or more.
    return 0xFF;
}

// Expects a value of 0 to 15; letters come out in upper case.
char NibbleToHexChar(std::uint8_t value) {
    return value <= 9 ? static_cast<char>('0' + value) : static_cast<char>('A' + (value - 10));
}

namespace {

// Reads digits in pairs and skips blanks between them. On a bad character count becomes
// kHexInvalid but bytes keeps what was read so far, so callers must look at count first.
HexParse ParseHex(std::u32string_view text, bool keepTail) {
    HexParse result{{}, 0};
    const auto invalid = [&result] {
        result.count = kHexInvalid;
        return result;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c1 = text[i];
        if (c1 == U' ') {
            ++i;
            continue;
        }
        // A lone digit at the very end is where the two modes differ: "123" gives 12 03 when the
        // tail is kept and 12 when it is dropped.
        if (i + 1 == text.size()) {
            if (!keepTail)
                break;
            const std::uint8_t v = HexCharToNibble(c1);
            if (v >= 16)
                return invalid();
            result.bytes.push_back(v);
            break;
        }
        const char32_t c2 = text[i + 1];
        // A digit followed by a blank is a byte of its own in both modes, so "1 23" gives 01 23.
        if (c2 == U' ') {
            const std::uint8_t v = HexCharToNibble(c1);
            if (v >= 16)
                return invalid();
            result.bytes.push_back(v);
            i += 2;
            continue;
        }
        const std::uint8_t high = HexCharToNibble(c1);
        const std::uint8_t low = HexCharToNibble(c2);
        if (high >= 16 || low >= 16)
            return invalid();
        result.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        i += 2;
    }
    result.count = result.bytes.size();
    return result;
}

} // namespace

HexParse HexToBytesKeepTail(std::u32string_view text) {
    return ParseHex(text, true);
}
HexParse HexToBytesDropTail(std::u32string_view text) {
    return ParseHex(text, false);
}

// Every frame's hex line comes through here: filled in place, not pushed a character at a time.
std::string BytesToHexText(ByteView bytes) {
    std::string text(bytes.size() * 3, ' ');
    char* at = text.data();
    for (std::uint8_t b : bytes) {
        at[0] = NibbleToHexChar(b >> 4);
        at[1] = NibbleToHexChar(b & 0x0F);
        at += 3;
    }
    return text;
}

// Reads like atoi: leading white space and one sign are accepted, reading stops at the first
// non-digit, and text without digits gives 0.
long long LeadingDecimal(std::u32string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == U' ' || text[i] == U'\t' || text[i] == U'\r' || text[i] == U'\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == U'-' || text[i] == U'+'))
        negative = text[i++] == U'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= U'0' && text[i] <= U'9'; ++i) {
        // Clamping after each digit keeps value small enough that the next multiplication cannot
        // overflow 64 bits, however long the text is.
        value = value * 10 + (text[i] - U'0');
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF; // atoi saturates in practice; keeps the clamps meaningful
    }
    return negative ? -value : value;
}

} // namespace varno

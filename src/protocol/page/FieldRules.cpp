#include "protocol/page/FieldRules.h"

#include "protocol/DownlinkFrame.h"

#include <cstdio>

namespace varno::page {

std::u32string Utf8ToU32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone sets the sequence length; malformed input is not rejected.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The shift drops the length bits, leaving masks 0x1F, 0x0F or 0x07. E5 BC 82 becomes
        // U+5F02.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t j = i + 1;
        // A sequence cut off by the end of the text yields the bits read so far.
        for (int k = 0; k < extra && j < text.size(); ++k, ++j)
            c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        out.push_back(c);
        i = j;
    }
    return out;
}

long long ReadDecimal(const Field& field) {
    return LeadingDecimal(Utf8ToU32(field.text));
}

long long ReadAtMost(const Field& field, long long limit, std::vector<Rewrite>& rewrites) {
    const long long value = ReadDecimal(field);
    if (value <= limit)
        return value;
    rewrites.push_back({field.key, Decimal(limit)});
    return limit;
}

long long ReadTerminalId(const Field& field, std::vector<Rewrite>& rewrites) {
    constexpr long long kReservedId = 2020;
    const long long value = ReadDecimal(field);
    // Tested before the limit, which would turn it into 2000 as it does 2019 and 2021.
    if (value == kReservedId)
        return value;
    return ReadAtMost(field, 2000, rewrites);
}

std::uint8_t FirstHexDigit(std::string_view text) {
    if (text.empty())
        return 0xFF;
    const std::uint8_t value = HexCharToNibble(static_cast<unsigned char>(text.front()));
    return value < 16 ? value : 0xFF;
}

std::uint8_t ReadCategory(const Field& field, std::vector<Rewrite>& rewrites) {
    const std::uint8_t value = FirstHexDigit(field.text);
    if (value <= 15)
        return value;
    rewrites.push_back({field.key, "F"});
    return 15;
}

// Higher bits are dropped: 2000 (0x07D0) is appended as D0 07.
void AppendWord(Bytes& out, long long value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void AppendLong(Bytes& out, long long value) {
    AppendWord(out, value);
    AppendWord(out, value >> 16);
}

std::string Decimal(long long value) {
    return std::to_string(value);
}

std::string FourDigits(long long value) {
    char text[32];
    // The precision pads digits without counting the sign: 7 gives 0007, -7 gives -0007, and 12345
    // keeps all five.
    std::snprintf(text, sizeof text, "%.4lld", value);
    return text;
}

} // namespace varno::page

// Both hex text parsers and the decimal field reader on any text.
#include "FuzzInput.h"

#include "protocol/DownlinkFrame.h"

#include <string>

namespace {

// Mostly characters an operator can type, sometimes any code point at all.
std::u32string TextFrom(FuzzInput& input) {
    std::u32string text;
    while (input.remaining() > 0) {
        const std::uint8_t c = input.Byte();
        text.push_back(c == 0xFF ? static_cast<char32_t>(input.Word()) : c);
    }
    return text;
}

void CheckParse(const varno::HexParse& parse, std::size_t textSize) {
    FUZZ_CHECK(parse.bytes.size() <= textSize);
    if (parse.valid())
        FUZZ_CHECK(parse.count == parse.bytes.size());
}

std::u32string Widen(const std::string& text) {
    return std::u32string(text.begin(), text.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::u32string text = TextFrom(input);

    const varno::HexParse keep = varno::HexToBytesKeepTail(text);
    const varno::HexParse drop = varno::HexToBytesDropTail(text);
    CheckParse(keep, text.size());
    CheckParse(drop, text.size());
    // Dropping the tail can only lose the last byte.
    if (keep.valid() && drop.valid())
        FUZZ_CHECK(keep.bytes.size() - drop.bytes.size() <= 1);

    // Whatever parses reads back the same from its own hex text.
    if (keep.valid()) {
        const std::u32string again = Widen(varno::BytesToHexText(keep.bytes));
        const varno::HexParse reparsed = varno::HexToBytesKeepTail(again);
        FUZZ_CHECK(reparsed.valid() && reparsed.bytes == keep.bytes);
        FUZZ_CHECK(varno::HexToBytesDropTail(again).bytes == keep.bytes);
    }

    for (char32_t c : text) {
        const std::uint8_t nibble = varno::HexCharToNibble(c);
        if (nibble < 16)
            FUZZ_CHECK(varno::HexCharToNibble(static_cast<unsigned char>(varno::NibbleToHexChar(nibble))) ==
                       nibble);
    }
    const long long number = varno::LeadingDecimal(text);
    FUZZ_CHECK(number >= -0x7FFFFFFFLL && number <= 0x7FFFFFFFLL);
    return 0;
}

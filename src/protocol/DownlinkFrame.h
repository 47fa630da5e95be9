#pragma once

#include "protocol/Bytes.h"
#include "protocol/Codes.h"

#include <array>
#include <string>
#include <string_view>

namespace varno {

// Bytes 0-1: little-endian 2 + payload length; bytes 2-3: command class and code.
using CommandHeader = std::array<std::uint8_t, 4>;

// Exclusive-or of all bytes, plus one, modulo 256.
std::uint8_t FrameChecksum(ByteView bytes);

// 0x59, header, payload, checksum over header and payload, 0x47. A link adds its own
// framing (the UDP prefix) when it sends it.
Bytes BuildDownlinkFrame(const CommandHeader& header, ByteView payload);

// Header with bytes 0-1 rewritten to 2 + payloadLength.
CommandHeader WithPayloadLength(CommandHeader header, std::size_t payloadLength);

// The 13-byte frame that tells the gateway the console's address and port.
Bytes BuildSetGatewayPortFrame(std::string_view localAddress, std::string_view localPort);

// 0-15 for a hex digit; CR and LF come back unchanged; anything else 0xFF.
std::uint8_t HexCharToNibble(char32_t c);
char NibbleToHexChar(std::uint8_t value);

inline constexpr std::size_t kHexInvalid = 0xFFFF;

struct HexParse {
    Bytes bytes;       // bytes decoded before an invalid character stay here
    std::size_t count; // bytes.size(), or kHexInvalid
    bool valid() const { return count != kHexInvalid; }
};

// A single trailing digit becomes a byte of its own.
HexParse HexToBytesKeepTail(std::u32string_view text);
// A single trailing digit is dropped unexamined.
HexParse HexToBytesDropTail(std::u32string_view text);

// "%02X " per byte.
std::string BytesToHexText(ByteView bytes);

// Leading decimal number of a field's text, 0 when there is none (atoi semantics).
long long LeadingDecimal(std::u32string_view text);

} // namespace varno

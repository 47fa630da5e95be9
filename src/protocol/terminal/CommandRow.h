#pragma once

#include "protocol/page/PageCommand.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace varno::terminal {

// How one piece of a payload is made. Every op except Zero, Literal and Block takes the
// next field of the command, in order.
enum class Op : std::uint8_t {
    Zero,         // one 00 byte
    Literal,      // the byte arg
    Byte,         // low byte of the number
    Word,         // two bytes of the number
    ByteAtMost,   // low byte, the number clamped to arg
    WordAtMost,   // two bytes, the number clamped to arg
    TerminalId,   // two bytes, clamped to 2000 except 2020
    Category,     // hex digit of the first character
    CategoryCode, // category * 16 + arg
    CommandType,  // "复位" 1, "恢复出厂设置" 2, anything else 3
    Block,        // the bytes the caller supplies (a parameter block)
};

struct Slot {
    Op op = Op::Zero;
    std::uint16_t arg = 0;
};

inline constexpr int kNoAppendedText = -1;

// One command of a page: its echo label, header and payload rule.
struct CommandRow {
    std::string_view label; // UTF-8 echo label
    CommandHeader header{};
    std::vector<Slot> payload{};
    int appendedField = kNoAppendedText; // this field's text (as read) follows the label
    std::size_t padTo = 0;               // zero bytes added up to this length
    std::optional<int> pendingKind{};
};

// Builds the command from the fields; clamped fields come back as rewrites.
page::PageSend BuildFromRow(const CommandRow& row, std::span<const page::Field> fields, ByteView block = {});

} // namespace varno::terminal

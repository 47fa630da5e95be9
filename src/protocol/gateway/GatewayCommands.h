#pragma once

#include "protocol/OutgoingCommand.h"
#include "protocol/Utf8.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varno::gateway {

// How one part of a payload is taken from the page.
enum class Source {
    Constant,       // fixed bytes
    ClampedDecimal, // decimal text, values above `limit` become `limit` (field rewritten)
    Decimal,        // decimal text, no limit
    FirstHexDigit,  // value of the first character as a hex digit, FF otherwise
    JumpTarget,     // "F1" -> 1, "F2" -> 2, anything else 3
    HexByte,        // first byte of the hex text, 00 when there is none
};

struct PayloadPart {
    Source source = Source::Constant;
    std::string_view field; // the field the value comes from
    long long limit = 0;    // ClampedDecimal only
    int width = 1;          // 1 = byte, 2 = u16 little-endian (numeric sources)
    Bytes constant;         // Constant only
};

// One gateway command button.
struct CommandRow {
    std::string_view button;
    std::string label; // UTF-8 echo label
    CommandHeader header{};
    std::vector<PayloadPart> payload;
    std::optional<std::string_view> echoField; // its text, as typed, follows the label
    Confirm confirm = Confirm::None;
    std::string confirmText;
    PostSend post;
};

// Texts of the page's fields by key.
using FieldTexts = std::map<std::string, std::u32string, std::less<>>;

struct BuiltCommand {
    OutgoingCommand command;
    // Fields whose value was clamped, with the text to write back.
    std::vector<std::pair<std::string, std::u32string>> rewrites;
};

// Every command button of the gateway page, in page order.
std::span<const CommandRow> CommandRows();
const CommandRow* FindCommandRow(std::string_view button);

// The fields a row reads, in payload order, the echo field included.
std::vector<std::string_view> FieldsOf(const CommandRow& row);

// Converts the row's fields into its payload; missing fields count as empty text.
BuiltCommand BuildCommand(const CommandRow& row, const FieldTexts& fields);

} // namespace varno::gateway

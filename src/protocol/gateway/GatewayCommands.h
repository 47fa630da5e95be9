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
    int field = 0;       // control id the value comes from
    long long limit = 0; // ClampedDecimal only
    int width = 1;       // 1 = byte, 2 = u16 little-endian (numeric sources)
    Bytes constant;      // Constant only
};

// One gateway command button.
struct CommandRow {
    int button = 0;
    std::string label; // UTF-8 echo label
    CommandHeader header{};
    std::vector<PayloadPart> payload;
    std::optional<int> echoField; // its text, as typed, follows the label
    Confirm confirm = Confirm::None;
    std::string confirmText;
    PostSend post;
};

// Texts of the page's fields by control id.
using FieldTexts = std::map<int, std::u32string>;

struct BuiltCommand {
    OutgoingCommand command;
    // Fields whose value was clamped, with the text to write back.
    std::vector<std::pair<int, std::u32string>> rewrites;
};

// Every command button of the gateway page, in page order.
std::span<const CommandRow> CommandRows();
const CommandRow* FindCommandRow(int button);

// The field ids a row reads, in payload order, the echo field included.
std::vector<int> FieldsOf(const CommandRow& row);

// Converts the row's fields into its payload; missing fields count as empty text.
BuiltCommand BuildCommand(const CommandRow& row, const FieldTexts& fields);

} // namespace varno::gateway

#pragma once

#include "protocol/commandbar/RowPlaceholders.h"

#include <string>
#include <variant>
#include <vector>

// An automatic reply's bytes: a HEX row as the command bar reads it, placeholders included,
// where {1}, {2} … stand for what the rule captured: {k} its bytes (text read as hex), {k:d}
// its text read as a decimal number in one byte, {k:d2} in two bytes, low byte first.
namespace varno::automation {

// Bytes from a hex pattern, or text from a regular expression (UTF-8).
using Capture = std::variant<Bytes, std::string>;

commandbar::ExpandedRow FillReply(std::u32string_view reply, const std::vector<Capture>& captures,
                                  std::uint32_t counter);

} // namespace varno::automation

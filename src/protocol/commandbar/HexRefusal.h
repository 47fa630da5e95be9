#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varno::commandbar {

// Why a HEX row's text cannot be sent: its first character that is neither a hex digit nor
// a blank ("第 5 个字符“G”不是十六进制数字"), or a byte count of LIMIT or more. Nothing
// when the row can be sent. UTF-8.
std::optional<std::string> HexRefusalReason(std::u32string_view text, std::size_t limit);

} // namespace varno::commandbar

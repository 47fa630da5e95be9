#pragma once

#include <string>
#include <string_view>

namespace varno {

// Field texts are UTF-32 while they are edited; messages and labels are UTF-8.
std::string ToUtf8(std::u32string_view text);

} // namespace varno

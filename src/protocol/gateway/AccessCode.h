#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace varno::gateway {

// The four time-box texts that switch the gateway page into service mode.
using AccessCode = std::array<std::u32string, 4>;

AccessCode DefaultAccessCode();

// "5F E2 5F E2": four blank-separated texts of one or two characters (any script, as the
// time boxes take them); nothing for any other text or a control character.
std::optional<AccessCode> ParseAccessCode(std::u32string_view setting);

// Exact comparison, letter case included.
bool MatchesAccessCode(const AccessCode& code, const AccessCode& boxes);

} // namespace varno::gateway

#pragma once

#include <string>
#include <string_view>

namespace varno {

// A varno-run expect for ANSWER (UTF-8, one line): its regular-expression characters stand
// for themselves; with LOOSE_NUMBERS every run of digits matches any number (\d+), so an
// answer whose counts or versions differ from run to run still matches.
std::string ExpectPattern(std::string_view answer, bool looseNumbers);

} // namespace varno

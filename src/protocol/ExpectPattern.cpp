#include "protocol/ExpectPattern.h"

namespace varno {

namespace {

constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string ExpectPattern(std::string_view answer, bool looseNumbers) {
    std::string pattern;
    for (std::size_t i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        if (looseNumbers && IsDigit(c)) {
            while (i + 1 < answer.size() && IsDigit(answer[i + 1]))
                ++i;
            pattern += "\\d+";
            continue;
        }
        if (kSpecial.find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

} // namespace varno

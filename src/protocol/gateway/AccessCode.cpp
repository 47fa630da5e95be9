/*
 * Parses the access code setting into four short texts and compares such a set with the time
 * boxes, place by place.
 */
#include "protocol/gateway/AccessCode.h"

namespace varno::gateway {

AccessCode DefaultAccessCode() {
    return {U"5F", U"E2", U"5F", U"E2"};
}

namespace {

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// A line break counts as a control character, not as a blank, so a setting that ends in one is
// refused.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

} // namespace

std::optional<AccessCode> ParseAccessCode(std::u32string_view setting) {
    AccessCode code;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < setting.size()) {
        if (IsBlank(setting[i])) {
            ++i;
            continue;
        }
        // A fifth text is refused as soon as it starts, which also keeps the index below within
        // the array.
        if (count == code.size())
            return std::nullopt;
        std::u32string part;
        for (; i < setting.size() && !IsBlank(setting[i]); ++i) {
            if (IsControl(setting[i]))
                return std::nullopt;
            part.push_back(setting[i]);
        }
        // Counts code points, not encoded bytes.
        if (part.size() > 2)
            return std::nullopt;
        code[count++] = std::move(part);
    }
    if (count != code.size())
        return std::nullopt;
    return code;
}

bool MatchesAccessCode(const AccessCode& code, const AccessCode& boxes) {
    return code == boxes;
}

} // namespace varno::gateway

#include "protocol/gateway/AccessCode.h"

namespace varno::gateway {

AccessCode DefaultAccessCode() {
    return {U"5F", U"E2", U"5F", U"E2"};
}

std::optional<AccessCode> ParseAccessCode(std::string_view setting) {
    AccessCode code;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < setting.size()) {
        if (setting[i] == ' ' || setting[i] == '\t') {
            ++i;
            continue;
        }
        if (count == code.size())
            return std::nullopt;
        std::u32string part;
        for (; i < setting.size() && setting[i] != ' ' && setting[i] != '\t'; ++i) {
            const char c = setting[i];
            if (c < '!' || c > '~')
                return std::nullopt;
            part.push_back(static_cast<char32_t>(c));
        }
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

#include "protocol/automation/HexPattern.h"

#include "protocol/DownlinkFrame.h"

namespace varno::automation {

std::optional<HexPattern> HexPattern::Parse(std::string_view text, std::string* error) {
    HexPattern pattern;
    std::size_t at = 0;
    const auto fail = [&](std::string why) -> std::optional<HexPattern> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        if (at + 1 >= text.size() || text[at + 1] == ' ')
            return fail("十六进制模式应两位一字节：第 " + std::to_string(at + 1) + " 个字符");
        if (text[at] == '?' && text[at + 1] == '?') {
            pattern.m_cells.push_back({true, 0});
        } else {
            const std::uint8_t high = HexCharToNibble(static_cast<unsigned char>(text[at]));
            const std::uint8_t low = HexCharToNibble(static_cast<unsigned char>(text[at + 1]));
            if (high > 15 || low > 15 || text[at] == '\r' || text[at] == '\n' || text[at + 1] == '\r' ||
                text[at + 1] == '\n')
                return fail("十六进制模式中有非十六进制字符：第 " + std::to_string(at + 1) + " 个字符");
            pattern.m_cells.push_back({false, static_cast<std::uint8_t>(high << 4 | low)});
        }
        at += 2;
    }
    if (pattern.m_cells.empty())
        return fail("十六进制模式为空");
    return pattern;
}

std::optional<std::vector<Bytes>> HexPattern::Match(ByteView frame) const {
    if (frame.size() < m_cells.size())
        return std::nullopt;
    std::vector<Bytes> captures;
    bool inRun = false;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const Cell& cell = m_cells[i];
        if (!cell.any) {
            if (frame[i] != cell.value)
                return std::nullopt;
            inRun = false;
            continue;
        }
        if (!inRun)
            captures.emplace_back();
        captures.back().push_back(frame[i]);
        inRun = true;
    }
    return captures;
}

} // namespace varno::automation

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varno::overview {

// The overview's filter box: words separated by blanks or commas. A word of digits
// ("17") or two numbers joined by '-' ("2-30", either order) is an ID range; any other
// word must appear in the row's text. A row passes when its ID lies in one of the
// ranges (or there are none) and every word appears.
class TerminalFilter {
public:
    explicit TerminalFilter(std::string_view text = {});

    bool Accepts(int id, std::string_view rowText) const;
    bool empty() const { return m_ranges.empty() && m_words.empty(); }

private:
    std::vector<std::pair<long long, long long>> m_ranges;
    std::vector<std::string> m_words; // ASCII letters lowered
};

} // namespace varno::overview

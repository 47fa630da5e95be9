/*
 * Parses a filter text into id ranges and search words, then tests rows against both. The
 * constructor splits the text and tries each word as a number or range first; whatever doesn't
 * parse becomes a lower-case search word. Accepts wants the id in at least one range and every
 * word somewhere in the row's text. A kind that is absent sets no limit, so an empty filter
 * accepts every row.
 */
#include "protocol/overview/TerminalFilter.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace varno::overview {

namespace {

// Blanks, commas and their full-width forms all separate words.
std::vector<std::string> Words(std::string_view text) {
    std::string spaced;
    spaced.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        // Both full-width characters take three bytes in UTF-8, so one length serves to skip
        // either. Turning them into a plain blank lets the loop below split byte by byte.
        const bool wide = rest.starts_with("，") || rest.starts_with("　");
        spaced.push_back(wide ? ' ' : rest.front());
        at += wide ? std::string_view("，").size() : 1;
    }
    std::vector<std::string> words;
    std::string word;
    // The added blank ends the last word, which would otherwise never be stored.
    for (const char c : spaced + ' ') {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!word.empty())
                words.push_back(std::move(word));
            // Needed after the move, which leaves the string in an unspecified state.
            word.clear();
            continue;
        }
        word += c;
    }
    return words;
}

std::optional<long long> Number(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end is checked as well: "12a"
    // is no number. Values too large for long long are refused through the error code.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// "12" gives 12 to 12, and "30-10" gives 10 to 30. In "5-" or "-5" one side is empty, so the word
// is no range and is searched as text.
std::optional<std::pair<long long, long long>> Range(std::string_view word) {
    const std::size_t dash = word.find('-');
    if (dash == std::string_view::npos) {
        const auto single = Number(word);
        return single ? std::optional(std::pair(*single, *single)) : std::nullopt;
    }
    const auto low = Number(word.substr(0, dash));
    const auto high = Number(word.substr(dash + 1));
    if (!low || !high)
        return std::nullopt;
    return std::pair(std::min(*low, *high), std::max(*low, *high));
}

// Changes only ASCII letters, so the bytes of Chinese text stay as they are.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

} // namespace

TerminalFilter::TerminalFilter(std::string_view text) {
    for (std::string& word : Words(text)) {
        if (const auto range = Range(word))
            m_ranges.push_back(*range);
        else
            m_words.push_back(Lowered(word));
    }
}

bool TerminalFilter::Accepts(int id, std::string_view rowText) const {
    const bool inRange =
        m_ranges.empty() || std::any_of(m_ranges.begin(), m_ranges.end(),
                                        [id](const auto& r) { return r.first <= id && id <= r.second; });
    if (!inRange)
        return false;
    if (m_words.empty())
        return true;
    // Done only once the id has passed and there are words to look for, which spares the copy for
    // other rows.
    const std::string lowered = Lowered(rowText);
    // Words match as parts of the text and in any order: "ab" is found in "Cable".
    return std::all_of(m_words.begin(), m_words.end(), [&lowered](const std::string& word) {
        return lowered.find(word) != std::string::npos;
    });
}

} // namespace varno::overview

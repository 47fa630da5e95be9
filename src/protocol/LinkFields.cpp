#include "protocol/LinkFields.h"

namespace varno {

namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Digits only, at most maxDigits of them, no greater than max.
std::optional<unsigned> DecimalUpTo(std::string_view digits, std::size_t maxDigits, unsigned max) {
    if (digits.empty() || digits.size() > maxDigits)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    const auto value = DecimalUpTo(Trimmed(text), 5, kHighestPort);
    if (!value || *value < kLowestPort)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::optional<Ipv4Address> ParseIpv4(std::string_view text) {
    std::string_view rest = Trimmed(text);
    Ipv4Address address{};
    for (std::size_t i = 0; i < address.size(); ++i) {
        const bool last = i + 1 == address.size();
        const auto dot = rest.find('.');
        if (last != (dot == std::string_view::npos))
            return std::nullopt;
        const auto part = DecimalUpTo(rest.substr(0, dot), 3, 255);
        if (!part)
            return std::nullopt;
        address[i] = static_cast<std::uint8_t>(*part);
        rest = last ? std::string_view() : rest.substr(dot + 1);
    }
    return address;
}

} // namespace varno

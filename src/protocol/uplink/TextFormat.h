#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// The decoder's texts are printf formats (the dissector's tables use them as they stand); this
// fills them in without printf's machinery, which cost the decoder most of its time. It takes
// the conversions the texts use: %d and %X with a zero flag and a width, %s and %%.
namespace varno::uplink {

struct FormatArg {
    long long number = 0;
    const char* text = nullptr; // set for %s
};

inline FormatArg ToFormatArg(const char* text) {
    return {0, text};
}
template <class Integer, class = std::enable_if_t<std::is_integral_v<Integer>>>
FormatArg ToFormatArg(Integer number) {
    return {static_cast<long long>(number), nullptr};
}

void AppendFormatted(std::string& out, std::string_view format, std::span<const FormatArg> args);

// Whether format uses only the conversions AppendFormatted takes.
bool FormatSupported(std::string_view format);

template <class... Args> std::string Format(const char* format, Args... args) {
    const std::array<FormatArg, sizeof...(Args)> list{ToFormatArg(args)...};
    std::string out;
    AppendFormatted(out, format, list);
    return out;
}

} // namespace varno::uplink

#include "protocol/uplink/TextFormat.h"

namespace varno::uplink {

namespace {

struct Conversion {
    bool zeroPad = false;
    std::size_t width = 0;
    char kind = 0;          // 'd', 'X', 's' or '%'; 0 for anything else
    std::size_t length = 0; // characters of the format it takes, from the '%'
};

Conversion ReadConversion(std::string_view format, std::size_t at) {
    Conversion c;
    std::size_t i = at + 1;
    if (i < format.size() && format[i] == '0') {
        c.zeroPad = true;
        ++i;
    }
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        c.width = c.width * 10 + static_cast<std::size_t>(format[i++] - '0');
    if (i < format.size() && (format[i] == 'd' || format[i] == 'X' || format[i] == 's' || format[i] == '%'))
        c.kind = format[i++];
    c.length = i - at;
    return c;
}

void AppendNumber(std::string& out, const Conversion& c, long long value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[24];
    std::size_t n = 0;
    const bool negative = c.kind == 'd' && value < 0;
    // %X reads its argument as an unsigned int, as printf does.
    unsigned long long magnitude = c.kind == 'X' ? static_cast<unsigned int>(value)
                                   : negative    ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
    const unsigned base = c.kind == 'X' ? 16 : 10;
    do {
        digits[n++] = kDigits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    const std::size_t used = n + (negative ? 1 : 0);
    const std::size_t pad = c.width > used ? c.width - used : 0;
    if (!c.zeroPad)
        out.append(pad, ' ');
    if (negative)
        out += '-';
    if (c.zeroPad)
        out.append(pad, '0');
    while (n > 0)
        out += digits[--n];
}

void AppendText(std::string& out, const Conversion& c, const char* text) {
    const std::string_view value = text ? text : "(null)";
    if (c.width > value.size())
        out.append(c.width - value.size(), ' ');
    out += value;
}

} // namespace

void AppendFormatted(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    std::size_t next = 0;
    std::size_t at = 0;
    while (at < format.size()) {
        const std::size_t percent = format.find('%', at);
        out.append(
            format.substr(at, percent == std::string_view::npos ? std::string_view::npos : percent - at));
        if (percent == std::string_view::npos)
            return;
        const Conversion c = ReadConversion(format, percent);
        at = percent + c.length;
        if (c.kind == '%') {
            out += '%';
        } else if (c.kind == 0 || next >= args.size()) {
            out.append(format.substr(percent, c.length));
        } else if (c.kind == 's') {
            AppendText(out, c, args[next++].text);
        } else {
            AppendNumber(out, c, args[next++].number);
        }
    }
}

bool FormatSupported(std::string_view format) {
    for (std::size_t at = format.find('%'); at != std::string_view::npos;) {
        const Conversion c = ReadConversion(format, at);
        if (c.kind == 0)
            return false;
        at = format.find('%', at + c.length);
    }
    return true;
}

} // namespace varno::uplink

/*
 * Turns the lines of a day's log back into typed entries with absolute times. Read strips the time
 * and a trailing remark, then tries the line forms in a fixed order: trailer, received hex,
 * unparsed bytes, sent echo, and plain text for what is left. TakeTime carries the day from line
 * to line, so lines must be given in file order and none left out.
 */
#include "protocol/replay/DayFileReader.h"

namespace varno::replay {

namespace {

constexpr std::int64_t kDayMs = 24 * 3600 * 1000;
constexpr std::string_view kTrailerLead = "/*************保存的时间节点 ";
constexpr std::string_view kShortFrame = "非“ED”格式命令:";
constexpr std::string_view kTimeStampLead = "T=";
constexpr std::string_view kUnparsedLead = "未解析 ";
constexpr std::string_view kBeforeWireBytes = "  ";
constexpr std::string_view kPortLead = "[端口 ";

int Digit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// Lower-case digits are refused, so hex is accepted only in upper case.
int Nibble(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "HH:MM:SS.mmm " in milliseconds of the day.
std::optional<std::int64_t> TimeOfDay(std::string_view t) {
    // A '0' in the shape stands for any digit; other characters must match exactly and close the
    // current field.
    constexpr std::string_view kShape = "00:00:00.000 ";
    if (t.size() < kShape.size())
        return std::nullopt;
    std::int64_t fields[4]{};
    int field = 0;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] != '0') {
            if (t[i] != kShape[i])
                return std::nullopt;
            ++field;
            continue;
        }
        const int d = Digit(t[i]);
        if (d < 0)
            return std::nullopt;
        fields[field] = fields[field] * 10 + d;
    }
    // 60 seconds is let through, as a leap second would show it.
    if (fields[0] > 23 || fields[1] > 59 || fields[2] > 60)
        return std::nullopt;
    // "01:02:03.004 " gives 3,723,004.
    return ((fields[0] * 60 + fields[1]) * 60 + fields[2]) * 1000 + fields[3];
}

bool StartsWith(std::string_view s, std::string_view lead) {
    return s.substr(0, lead.size()) == lead;
}

struct PortMarked {
    std::string_view hex;
    std::uint16_t port = 0;
};

// A datagram from another port of the gateway's host ends its hex line with "[端口 N]".
std::optional<PortMarked> SplitPortMark(std::string_view line) {
    const std::size_t at = line.rfind(kPortLead);
    if (at == std::string_view::npos || line.back() != ']')
        return std::nullopt;
    const std::string_view digits =
        line.substr(at + kPortLead.size(), line.size() - at - kPortLead.size() - 1);
    // Five digits at most keep the sum well inside 32 bits before the range check.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    std::uint32_t port = 0;
    for (const char c : digits) {
        const int d = Digit(c);
        if (d < 0)
            return std::nullopt;
        port = port * 10 + static_cast<std::uint32_t>(d);
    }
    if (port == 0 || port > 65535)
        return std::nullopt;
    // The hex part keeps the space before the bracket, which HexRun needs: "AB CD [端口 5000]" gives
    // "AB CD " and 5000.
    return PortMarked{line.substr(0, at), static_cast<std::uint16_t>(port)};
}

} // namespace

// Each byte takes three characters, including the space after the last one, so "AB CD" without its
// final space is refused, as is empty text.
std::optional<Bytes> HexRun(std::string_view text) {
    if (text.empty() || text.size() % 3 != 0)
        return std::nullopt;
    Bytes bytes;
    bytes.reserve(text.size() / 3);
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const int high = Nibble(text[i]);
        const int low = Nibble(text[i + 1]);
        if (high < 0 || low < 0 || text[i + 2] != ' ')
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

// Removes the time from the front of the line and returns it on the current day; a line without
// one is left untouched and does not affect the day.
std::optional<std::int64_t> DayFileReader::TakeTime(std::string_view& line) {
    const std::optional<std::int64_t> msOfDay = TimeOfDay(line);
    if (!msOfDay)
        return std::nullopt;
    line.remove_prefix(13);
    // From 23:59:59 to 00:00:01 the clock falls by more than half a day, so the day moves on. A
    // step back from 10:00:00 to 09:59:59 stays on the same day. The initial -1 keeps the first
    // time from being compared.
    if (m_lastMsOfDay >= 0 && *msOfDay + kDayMs / 2 < m_lastMsOfDay)
        m_dayStartMs += kDayMs;
    m_lastMsOfDay = *msOfDay;
    return m_dayStartMs + *msOfDay;
}

std::optional<DayFileEntry> DayFileReader::Read(std::string_view line) {
    // Lines that yield no entry are counted too, so the numbers match the file.
    ++m_line;
    DayFileEntry entry;
    entry.line = m_line;
    // The time is taken before any line is discarded, so a discarded line can still move the day
    // on.
    entry.timeMs = TakeTime(line);
    // A frame too short to decode puts its remark at the end of the line before its hex.
    if (line.size() >= kShortFrame.size() && line.substr(line.size() - kShortFrame.size()) == kShortFrame)
        line.remove_suffix(kShortFrame.size());
    if (line.empty() || StartsWith(line, kTimeStampLead))
        return std::nullopt;
    if (StartsWith(line, kTrailerLead)) {
        entry.kind = DayFileEntry::Kind::Saved;
        entry.text = line;
        return entry;
    }
    // Without a port mark the whole line is tried as hex and the port stays 0.
    const PortMarked received = SplitPortMark(line).value_or(PortMarked{line});
    if (std::optional<Bytes> bytes = HexRun(received.hex)) {
        entry.kind = DayFileEntry::Kind::Received;
        entry.bytes = std::move(*bytes);
        entry.otherPort = received.port;
        return entry;
    }
    entry.text = line;
    if (StartsWith(line, kUnparsedLead)) {
        entry.kind = DayFileEntry::Kind::Unparsed;
        const std::string_view rest = line.substr(kUnparsedLead.size());
        const std::size_t countAt = rest.rfind("长度");
        // The count at the end is cut off before the hex is read. If the rest is not clean hex,
        // the entry keeps its text and has no bytes.
        if (countAt != std::string_view::npos)
            entry.bytes = HexRun(rest.substr(0, countAt)).value_or(Bytes{});
        return entry;
    }
    // The last double space is the divider, because a label may hold double spaces itself while
    // the hex groups have single ones. A line that fails the hex test falls through to plain text.
    const std::size_t split = line.rfind(kBeforeWireBytes);
    if (split != std::string_view::npos && split > 0) {
        if (std::optional<Bytes> wire = HexRun(line.substr(split + kBeforeWireBytes.size()))) {
            entry.kind = DayFileEntry::Kind::Sent;
            entry.bytes = std::move(*wire);
            entry.text = line.substr(0, split);
            return entry;
        }
    }
    entry.kind = DayFileEntry::Kind::Text;
    return entry;
}

} // namespace varno::replay

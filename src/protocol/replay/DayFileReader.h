#pragma once

#include "protocol/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varno::replay {

// One line of a day's file as a replay takes it. Decoded text is not kept: the frame's hex line
// after it is decoded again, so the replay shows what the console of today makes of it.
struct DayFileEntry {
    enum class Kind {
        Received, // a unit as it arrived (one datagram, or one block of the serial stream)
        Sent,     // a send's echo: its label and the bytes that went on the wire
        Unparsed, // bytes the serial stream skipped, shown as they were
        Saved,    // a save's trailer
        Text,     // a note, or one of the console's own remarks
    };
    Kind kind = Kind::Text;
    std::optional<std::int64_t> timeMs; // only where the line carried its time
    Bytes bytes;                        // Received, Sent, Unparsed
    std::string text;                   // Sent: the label; Unparsed, Saved, Text: the line
    std::uint64_t line = 0;             // 1-based, in the file
    std::uint16_t otherPort = 0;        // Received: the gateway host's other port it came from
};

// Reads a day's file line by line (UTF-8, without line ends). Line times are the time of day;
// dayStartMs is the file's day at local midnight, and times that run backwards by more than
// twelve hours move on to the next day.
class DayFileReader {
public:
    explicit DayFileReader(std::int64_t dayStartMs) : m_dayStartMs(dayStartMs) {}
    std::optional<DayFileEntry> Read(std::string_view line);

private:
    std::optional<std::int64_t> TakeTime(std::string_view& line);

    std::int64_t m_dayStartMs;
    std::int64_t m_lastMsOfDay = -1;
    std::uint64_t m_line = 0;
};

// "AB CD " groups, the form every hex line of the console takes; nullopt for anything else.
std::optional<Bytes> HexRun(std::string_view text);

} // namespace varno::replay

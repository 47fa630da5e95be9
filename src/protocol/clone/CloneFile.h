#pragma once

#include "protocol/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varno {

inline constexpr std::size_t kCloneFrameBytes = 32;
inline constexpr std::size_t kCloneFramesPerGroup = 16;
inline constexpr std::size_t kCloneGroupBytes = kCloneFrameBytes * kCloneFramesPerGroup; // 512
inline constexpr std::size_t kCloneLineChars = kCloneGroupBytes * 3;                     // 1536
inline constexpr std::size_t kCloneWritePayloadBytes = 260;
inline constexpr int kClonePositions = 1665; // (0,0) ... (6,128)
// A full image is 1665 lines of 1539 bytes (2.5 MB); the rest leaves room for characters
// after the 1536th, which readers ignore. Anything larger is no clone file.
inline constexpr std::int64_t kCloneFileMaxBytes = std::int64_t{4} << 20;

// Installed consoles write CR LF through a text-mode file, which leaves CR CR LF on disk;
// files are kept byte-compatible with theirs.
inline constexpr std::string_view kCloneLineEnd = "\r\r\n";

// The sixteen frames of one position, in sequence order, 32 bytes each.
using CloneGroup = std::array<std::uint8_t, kCloneGroupBytes>;

// One clone group as a file line: "%02X " per byte, then the line end.
std::string FormatCloneLine(const CloneGroup& group);

// "档案数据YYYYMMDD-HHMMSS.txt" (UTF-8), from the local time of creation.
std::string CloneFileName(const std::tm& localTime);

// The name with "-" and the mark put before its ".txt": a second read within the same
// second ("-2"), a read cut short ("-未完成").
std::string MarkedCloneFileName(std::string_view name, std::string_view mark);
inline constexpr std::string_view kUnfinishedMark = "未完成";

// What one line of a clone source yields.
struct CloneLine {
    enum class Kind {
        End,     // end of the file, or only blank lines left
        Data,    // a well-formed line
        Damaged, // anything else: the write must stop here
    };
    Kind kind = Kind::End;
    std::uint8_t high = 0; // frame 0, byte 9: the position the gateway confirms
    std::uint8_t low = 0;  // frame 0, byte 11
    // Frame 0 bytes 9, 10, 11, then 00, then bytes 14-29 of frames 0 to 15.
    std::array<std::uint8_t, kCloneWritePayloadBytes> payload{};
};

// Parses the first characters of a line (line end already removed). A line is Data when it
// starts with 512 hex pairs, each followed by a blank (the last blank may be missing);
// upper- and lower-case digits are accepted.
CloneLine ParseCloneLine(std::string_view text);

// Reads clone lines from a byte source in chunks. A line ends at LF; only its first 1536
// characters are kept and trailing CRs are dropped, so LF, CR LF and CR CR LF files all
// load. Memory stays bounded whatever the input: a 10 MB line costs one 64 KiB buffer.
class CloneLineReader {
public:
    // Fills up to `size` bytes at `buffer`; 0 at the end of the source or on an error.
    using Pull = std::function<std::size_t(char* buffer, std::size_t size)>;

    explicit CloneLineReader(Pull pull);

    // Blank lines count as the end only when nothing but blank lines follows them; blank
    // lines in the middle of the data are each Damaged, so a cut file is never reported as
    // written, and the lines after them keep their numbers.
    CloneLine ReadCloneLine();

private:
    bool NextByte(char& c);
    // The next line's first 1536 characters without its line end; false at the end.
    bool NextLine(std::string& kept);

    Pull m_pull;
    std::string m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    int m_blanksAhead = 0;            // blank lines already read, still to report
    std::optional<CloneLine> m_ahead; // the line read after them
};

// A whole clone source, read once before its first line is written.
struct CloneSourceCheck {
    int lines = 0;        // up to the end, damaged ones included
    int damaged = 0;      // how many of them
    int firstDamaged = 0; // its number, counted from 1; 0 when none
};

// Reads the source to its end: the caller bounds its size (kCloneFileMaxBytes).
CloneSourceCheck CheckCloneSource(CloneLineReader::Pull pull);

} // namespace varno

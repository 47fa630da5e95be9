#include "protocol/clone/CloneFile.h"

#include "protocol/DownlinkFrame.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace varno {

std::string FormatCloneLine(const CloneGroup& group) {
    std::string line = BytesToHexText(group);
    line.append(kCloneLineEnd);
    return line;
}

std::string CloneFileName(const std::tm& localTime) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    return std::string("档案数据") + stamp + ".txt";
}

std::string MarkedCloneFileName(std::string_view name, std::string_view mark) {
    constexpr std::string_view kExtension = ".txt";
    // A name without the extension is taken whole, so "a.txt" and "a" with mark "2" both give
    // "a-2.txt".
    const bool hasExtension = name.size() >= kExtension.size() && name.ends_with(kExtension);
    const std::string_view stem = hasExtension ? name.substr(0, name.size() - kExtension.size()) : name;
    return std::string(stem) + "-" + std::string(mark) + std::string(kExtension);
}

namespace {

constexpr std::size_t kMinLineChars = kCloneLineChars - 1; // the last blank may be missing
constexpr std::size_t kReadChunk = 64 * 1024;

bool IsBlankLine(std::string_view text) {
    return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Byte j of frame k, or false when its two characters are not hex digits followed by a blank.
bool ByteAt(std::string_view text, std::size_t frame, std::size_t j, std::uint8_t& value) {
    // A byte takes three characters: frame 1, byte 2 starts at 96 + 6 = 102. The caller's length
    // check keeps both digits in range: the last byte has them at 1533 and 1534, and the shortest
    // text let through has 1535 characters.
    const std::size_t at = frame * kCloneFrameBytes * 3 + j * 3;
    const std::uint8_t high = HexCharToNibble(static_cast<unsigned char>(text[at]));
    const std::uint8_t low = HexCharToNibble(static_cast<unsigned char>(text[at + 1]));
    if (high >= 16 || low >= 16)
        return false;
    if (at + 2 < text.size() && text[at + 2] != ' ')
        return false;
    value = static_cast<std::uint8_t>(high * 16 + low);
    return true;
}

} // namespace

CloneLine ParseCloneLine(std::string_view text) {
    CloneLine line;
    line.kind = CloneLine::Kind::Damaged;
    if (text.size() < kMinLineChars)
        return line;
    CloneGroup group{};
    for (std::size_t i = 0; i < kCloneGroupBytes; ++i) {
        if (!ByteAt(text, i / kCloneFrameBytes, i % kCloneFrameBytes, group[i]))
            return line;
    }
    // Set only after all 512 bytes have parsed, so a partly read line stays Damaged.
    line.kind = CloneLine::Kind::Data;
    line.high = group[9];
    line.low = group[11];
    line.payload[0] = group[9];
    line.payload[1] = group[10];
    line.payload[2] = group[11];
    line.payload[3] = 0;
    // Sixteen bytes from each of 16 frames after these 4 fill the payload exactly: 4 + 256 = 260.
    std::size_t out = 4;
    for (std::size_t frame = 0; frame < kCloneFramesPerGroup; ++frame) {
        for (std::size_t j = 14; j <= 29; ++j)
            line.payload[out++] = group[frame * kCloneFrameBytes + j];
    }
    return line;
}

CloneLineReader::CloneLineReader(Pull pull) : m_pull(std::move(pull)), m_buffer(kReadChunk, '\0') {}

bool CloneLineReader::NextByte(char& c) {
    if (m_pos == m_end) {
        m_pos = 0;
        // The cap keeps m_end inside the buffer even if the source reports more than it was asked
        // for.
        m_end = m_pull ? std::min(m_pull(m_buffer.data(), m_buffer.size()), m_buffer.size()) : 0;
        if (m_end == 0)
            return false;
    }
    c = m_buffer[m_pos++];
    return true;
}

bool CloneLineReader::NextLine(std::string& kept) {
    kept.clear();
    bool any = false;
    char c = 0;
    while (NextByte(c)) {
        any = true;
        if (c == '\n')
            break;
        if (kept.size() < kCloneLineChars)
            kept.push_back(c);
    }
    while (!kept.empty() && kept.back() == '\r')
        kept.pop_back();
    return any;
}

CloneLine CloneLineReader::ReadCloneLine() {
    CloneLine damaged;
    damaged.kind = CloneLine::Kind::Damaged;
    if (m_blanksAhead > 0) {
        --m_blanksAhead;
        return damaged;
    }
    if (m_ahead)
        return *std::exchange(m_ahead, std::nullopt);
    std::string kept;
    kept.reserve(kCloneLineChars);
    if (!NextLine(kept))
        return {};
    if (!IsBlankLine(kept))
        return ParseCloneLine(kept);
    for (int blanks = 1; NextLine(kept); ++blanks) {
        if (!IsBlankLine(kept)) {
            m_ahead = ParseCloneLine(kept);
            m_blanksAhead = blanks - 1;
            return damaged;
        }
    }
    return {};
}

CloneSourceCheck CheckCloneSource(CloneLineReader::Pull pull) {
    CloneLineReader reader(std::move(pull));
    CloneSourceCheck check;
    for (CloneLine line = reader.ReadCloneLine(); line.kind != CloneLine::Kind::End;
         line = reader.ReadCloneLine()) {
        ++check.lines;
        if (line.kind != CloneLine::Kind::Damaged)
            continue;
        if (check.damaged++ == 0)
            check.firstDamaged = check.lines;
    }
    return check;
}

} // namespace varno

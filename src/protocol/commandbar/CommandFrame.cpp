/*
 * Builds a command-bar frame from class, code and payload, and checks typed bytes against the same
 * layout. The check collects its findings instead of stopping at the first, except that a frame
 * too short to hold the fixed fields ends it early.
 */
#include "protocol/commandbar/CommandFrame.h"

#include "protocol/Codes.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/LinkMode.h"

#include <cstdio>

namespace varno::commandbar {

namespace {

// 59, two length bytes, class, code, checksum, 47.
constexpr std::size_t kEnvelopeBytes = 7;

std::string Hex(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

std::string Expected(const char* what, const std::string& wanted, const std::string& found) {
    return std::string(what) + "应为 " + wanted + "，实为 " + found;
}

} // namespace

Bytes BuildCommandFrame(std::uint8_t commandClass, std::uint8_t code, ByteView payload) {
    // The two zero length bytes are placeholders that WithPayloadLength fills in.
    const CommandHeader header = WithPayloadLength({0, 0, commandClass, code}, payload.size());
    return BuildDownlinkFrame(header, payload);
}

std::vector<std::string> DiagnoseCommandFrame(ByteView frame) {
    std::vector<std::string> problems;
    // The empty test comes first because front() and back() need at least one byte. An empty frame
    // yields three texts: start, end and length.
    if (frame.empty() || frame.front() != kFrameStart)
        problems.push_back(Expected("帧头", Hex(kFrameStart), frame.empty() ? "空" : Hex(frame.front())));
    if (frame.empty() || frame.back() != kFrameEnd)
        problems.push_back(Expected("帧尾", Hex(kFrameEnd), frame.empty() ? "空" : Hex(frame.back())));
    if (frame.size() < kEnvelopeBytes) {
        problems.push_back("长度不足：整帧至少 " + std::to_string(kEnvelopeBytes) + " 字节，实为 " +
                           std::to_string(frame.size()) + " 字节");
        return problems;
    }
    // The early return above keeps this unsigned subtraction from wrapping. A 9-byte frame has two
    // payload bytes and must state 4, sent low byte first as 04 00.
    const std::size_t count = frame.size() - 5; // class, code and payload
    const std::size_t stated = frame[1] | (std::size_t{frame[2]} << 8);
    if (stated != count)
        problems.push_back(Expected("长度", Hex(count & 0xFF) + " " + Hex((count >> 8) & 0xFF),
                                    Hex(frame[1]) + " " + Hex(frame[2])) +
                           "（类别、命令码和数据共 " + std::to_string(count) + " 字节）");
    // Covers the length bytes through the payload, leaving out the start byte, the checksum and
    // the end byte: indexes 1 to 6 of a 9-byte frame.
    const std::uint8_t checksum = FrameChecksum(frame.subspan(1, frame.size() - 3));
    if (checksum != frame[frame.size() - 2])
        problems.push_back(Expected("校验和", Hex(checksum), Hex(frame[frame.size() - 2])));
    return problems;
}

} // namespace varno::commandbar

/*
 * Builds the payloads of the two clone commands, leaving lead byte, checksum and end byte to
 * BuildDownlinkFrame, and prints bytes as compact hex.
 */
#include "protocol/clone/CloneFrames.h"

#include "protocol/DownlinkFrame.h"

namespace varno {

namespace {

void PushU16(Bytes& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

} // namespace

Bytes BuildCloneReadRequest(int high, int low) {
    Bytes position;
    // Position (6,128) becomes 06 00 80 00; these 4 bytes match the header's length of 2 + 4.
    PushU16(position, high);
    PushU16(position, low);
    return BuildDownlinkFrame(kReadRequestHeader, position);
}

Bytes BuildCloneWriteCommand(const CloneLine& line) {
    // The header's length bytes 06 01 are 262, or 2 + 260, so the payload size must not change
    // alone.
    return BuildDownlinkFrame(kWriteCommandHeader, line.payload);
}

std::string BytesToCompactHex(ByteView bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text.push_back(NibbleToHexChar(b >> 4));
        text.push_back(NibbleToHexChar(b & 0x0F));
    }
    return text;
}

} // namespace varno

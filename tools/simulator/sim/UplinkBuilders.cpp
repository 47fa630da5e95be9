/*
 * Builds the fixed 32-byte uplink frames that the simulator sends. Each builder starts from a
 * zeroed frame with lead, time stamp and type filled in, then writes its own fields at fixed
 * offsets, so bytes it does not set stay zero. Answers mostly grow from LetterAnswer or
 * DataAnswer, while terminal traffic starts from TerminalFrame, which also places the terminal ID.
 * The functions keep no state; counters and packet numbers come from the caller.
 */
#include "sim/UplinkBuilders.h"

#include <algorithm>

namespace varno::sim {

namespace {

// Copies at most `limit` bytes of `data` to `offset`; the rest stays zero.
void PutBytes(UplinkFrame& frame, std::size_t offset, ByteView data, std::size_t limit) {
    // The third bound stops the copy at the end of the frame. The offset must not exceed the frame
    // size, or the unsigned subtraction would wrap and the bound would no longer hold.
    const std::size_t n = std::min({data.size(), limit, frame.size() - offset});
    std::copy_n(data.begin(), n, frame.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The ID occupies byte 10 and three bits of byte 11, so builders based on this one place their own
// fields around those bytes.
UplinkFrame TerminalFrame(std::uint8_t type, TimeStamp stamp, int id) {
    UplinkFrame frame = NewUplinkFrame(type, stamp);
    PutTerminalId(frame, id);
    return frame;
}

} // namespace

// For example, 12345 ms becomes 12 seconds and 34 hundredths; the last digit is cut off, not
// rounded, and hundredths stay within 0 to 99.
TimeStamp StampAt(std::uint64_t milliseconds) {
    return {static_cast<std::uint32_t>(milliseconds / 1000),
            static_cast<std::uint8_t>((milliseconds % 1000) / 10)};
}

UplinkFrame NewUplinkFrame(std::uint8_t type, TimeStamp stamp) {
    UplinkFrame frame{};
    frame[0] = kUplinkLead;
    frame[1] = stamp.hundredths;
    // Writes the lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        frame[2 + i] = static_cast<std::uint8_t>(stamp.seconds >> (8 * i));
    frame[6] = type;
    return frame;
}

// Low byte first, so 0x1234 is stored as 34 12. The index is not checked, so the offset may be at
// most 30.
void PutU16(UplinkFrame& frame, std::size_t offset, std::uint16_t value) {
    frame[offset] = static_cast<std::uint8_t>(value & 0xFF);
    frame[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t GetU16(const UplinkFrame& frame, std::size_t offset) {
    return static_cast<std::uint16_t>(frame[offset] | (frame[offset + 1] << 8));
}

void PutTerminalId(UplinkFrame& frame, int id) {
    frame[10] = static_cast<std::uint8_t>(id & 0xFF);
    // Shifting by 7 rather than 8 lands ID bits 8-10 in bits 1-3, and the mask keeps the other
    // bits of byte 11. ID 300 gives 0x2C in byte 10 and 0x02 here. Only 11 bits fit, so IDs above
    // 2047 lose their upper part.
    frame[11] = static_cast<std::uint8_t>((frame[11] & ~0x0E) | ((id >> 7) & 0x0E));
}

int GetTerminalId(const UplinkFrame& frame) {
    // Reverses PutTerminalId: 0x02 shifted by 7 is 256, and with 0x2C added the result is 300
    // again.
    return ((frame[11] & 0x0E) << 7) | frame[10];
}

UplinkFrame LetterAnswer(TimeStamp stamp, char first, char second, std::uint8_t byte9, std::uint8_t byte10) {
    UplinkFrame frame = NewUplinkFrame(frame_type::kAnswer, stamp);
    frame[7] = static_cast<std::uint8_t>(first);
    frame[8] = static_cast<std::uint8_t>(second);
    frame[9] = byte9;
    frame[10] = byte10;
    return frame;
}

UplinkFrame DataAnswer(TimeStamp stamp) {
    return LetterAnswer(stamp, 'O', 'W');
}

UplinkFrame WirelessAnswer(TimeStamp stamp, const WirelessParams& params) {
    UplinkFrame frame = DataAnswer(stamp);
    // Byte 10 is a plain data byte in this answer, not part of a terminal ID.
    frame[10] = params.current;
    PutBytes(frame, 16, params.channels, 3);
    frame[19] = params.power;
    return frame;
}

UplinkFrame RunningInfoAnswer(TimeStamp stamp, std::uint16_t groupId, std::uint16_t cryptWord,
                              std::uint16_t terminalsInNetwork) {
    UplinkFrame frame = DataAnswer(stamp);
    // Bytes 23-24, between the crypt word and the terminal count, stay zero.
    PutU16(frame, 19, groupId);
    PutU16(frame, 21, cryptWord);
    PutU16(frame, 25, terminalsInNetwork);
    return frame;
}

UplinkFrame VersionAnswer(TimeStamp stamp, std::string_view version) {
    UplinkFrame frame = DataAnswer(stamp);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(version.data());
    // Text beyond 20 characters is cut and shorter text is followed by zeros. A version of 20 or
    // more characters therefore has no terminating zero in its field.
    PutBytes(frame, 9, ByteView(bytes, version.size()), 20);
    return frame;
}

UplinkFrame SerialNumberAnswer(TimeStamp stamp, const std::array<std::uint8_t, 10>& serial) {
    UplinkFrame frame = DataAnswer(stamp);
    PutBytes(frame, 9, serial, serial.size());
    return frame;
}

UplinkFrame DisplayNumbersAnswer(TimeStamp stamp, const std::array<std::uint8_t, 17>& numbers) {
    UplinkFrame frame = DataAnswer(stamp);
    PutBytes(frame, 9, numbers, numbers.size());
    return frame;
}

UplinkFrame TerminalCountAnswer(TimeStamp stamp, std::uint8_t terminalClass, std::uint16_t total,
                                std::uint16_t firstId) {
    UplinkFrame frame = DataAnswer(stamp);
    PutU16(frame, 9, firstId);
    frame[29] = terminalClass;
    PutU16(frame, 30, total);
    return frame;
}

UplinkFrame TerminalStatusAnswer(TimeStamp stamp, std::uint16_t id,
                                 const std::array<std::uint8_t, 16>& status, bool lostContact) {
    UplinkFrame frame = DataAnswer(stamp);
    PutBytes(frame, 9, status, status.size());
    frame[29] = lostContact ? 0xFE : 0x00;
    // The full 16-bit ID goes at the end because the status fills bytes 9-24, which covers the
    // place where terminal frames keep their ID.
    PutU16(frame, 30, id);
    return frame;
}

UplinkFrame RawDataAnswer(TimeStamp stamp, ByteView data) {
    UplinkFrame frame = DataAnswer(stamp);
    PutBytes(frame, 9, data, 20);
    return frame;
}

UplinkFrame ChannelAnswer(TimeStamp stamp, std::uint8_t code, std::uint8_t status, std::uint8_t transfer,
                          std::uint16_t terminalId) {
    UplinkFrame frame = NewUplinkFrame(frame_type::kAnswer, stamp);
    frame[7] = code;
    frame[8] = status;
    frame[9] = transfer;
    // As in the other answers that name a terminal, the ID is a plain 16-bit value at the end, so
    // GetTerminalId does not read it.
    PutU16(frame, 30, terminalId);
    return frame;
}

UplinkFrame PacketTransferAnswer(TimeStamp stamp, std::uint8_t piecesLeft) {
    UplinkFrame frame = NewUplinkFrame(frame_type::kAnswer, stamp);
    frame[7] = kPacketTransferCode;
    // No pieces left is sent as 1 and three pieces as 4. A count of 255 would wrap to 0.
    frame[10] = static_cast<std::uint8_t>(piecesLeft + 1); // the console shows byte 10 minus one
    return frame;
}

UplinkFrame HeartbeatIndication(TimeStamp stamp, std::uint8_t period) {
    UplinkFrame frame = NewUplinkFrame(frame_type::kIndication, stamp);
    frame[7] = indication::kHeartbeat;
    frame[8] = 'O';
    frame[9] = period;
    return frame;
}

UplinkFrame ProcedureIndication(TimeStamp stamp, std::uint8_t code) {
    UplinkFrame frame = NewUplinkFrame(frame_type::kIndication, stamp);
    frame[7] = code;
    return frame;
}

UplinkFrame SearchEndedIndication(TimeStamp stamp, std::uint8_t currentIndex,
                                  const std::array<std::uint8_t, 3>& occupancy) {
    UplinkFrame frame = ProcedureIndication(stamp, indication::kEnded);
    frame[15] = currentIndex;
    PutBytes(frame, 17, occupancy, occupancy.size());
    // Counts the channels with a nonzero level: occupancy 0, 40, 7 gives 2.
    frame[30] = static_cast<std::uint8_t>(
        std::count_if(occupancy.begin(), occupancy.end(), [](std::uint8_t level) { return level != 0; }));
    return frame;
}

UplinkFrame ProbeFrame(TimeStamp stamp) {
    return NewUplinkFrame(frame_type::kProbe, stamp);
}

// Bytes 9-12 hold the indexes, tag and sequence number, byte 13 stays zero, and the data takes
// bytes 14-29, two bytes earlier than in packet frames.
UplinkFrame CloneFrame(TimeStamp stamp, std::uint8_t high, std::uint8_t tag, std::uint8_t low,
                       std::uint8_t sequence, ByteView data16) {
    UplinkFrame frame = NewUplinkFrame(frame_type::kClone, stamp);
    frame[9] = high;
    frame[10] = tag;
    frame[11] = low;
    frame[12] = sequence;
    PutBytes(frame, 14, data16, 16);
    return frame;
}

UplinkFrame PPacketFrame(TimeStamp stamp, int id, std::uint16_t upCounter, bool filler, ByteView data16) {
    UplinkFrame frame = TerminalFrame(frame_type::kPPacket, stamp, id);
    PutU16(frame, 7, upCounter);
    frame[12] = filler ? 0x01 : 0x00;
    // A filler keeps a zero payload whatever data is passed, so callers can hand over an empty
    // view.
    if (!filler)
        PutBytes(frame, 16, data16, 16);
    return frame;
}

UplinkFrame MPacketFrame(TimeStamp stamp, int id, std::uint8_t packetNumber, bool first, bool invalid,
                         ByteView data16) {
    UplinkFrame frame = TerminalFrame(frame_type::kMPacket, stamp, id);
    frame[7] = packetNumber;
    // The first packet is marked by the top bit of byte 8, apart from the number in byte 7, so a
    // number of 0 does not by itself mean a first packet.
    frame[8] = first ? 0x80 : 0x00;
    frame[12] = invalid ? 0x01 : 0x00;
    if (!invalid)
        PutBytes(frame, 16, data16, 16);
    return frame;
}

UplinkFrame UPacketFrame(TimeStamp stamp, int id, std::uint8_t source, std::uint8_t slots, std::uint8_t kind,
                         ByteView data12) {
    UplinkFrame frame = TerminalFrame(frame_type::kUPacket, stamp, id);
    frame[12] = slots;
    frame[16] = source;
    frame[17] = kind;
    // Twelve bytes from offset 20 end exactly at the last byte of the frame.
    PutBytes(frame, 20, data12, 12);
    return frame;
}

UplinkFrame NormalReportFrame(TimeStamp stamp, int id, ByteView data16) {
    UplinkFrame frame = TerminalFrame(frame_type::kNormalReport, stamp, id);
    PutBytes(frame, 16, data16, 16);
    return frame;
}

UplinkFrame UrgentStateFrame(TimeStamp stamp, int id, ByteView data16) {
    UplinkFrame frame = TerminalFrame(frame_type::kUrgentState, stamp, id);
    PutBytes(frame, 16, data16, 16);
    return frame;
}

UplinkFrame RequestFrame(TimeStamp stamp, int id, std::uint8_t requestKind, std::uint8_t resource) {
    UplinkFrame frame = TerminalFrame(frame_type::kRequest, stamp, id);
    // Both values sit in the upper half of their byte: resource 8 becomes 0x80 and request kind 4
    // becomes 0x40. Anything above 15 loses its upper bits.
    frame[13] = static_cast<std::uint8_t>((resource & 0x0F) << 4);
    frame[14] = static_cast<std::uint8_t>((requestKind & 0x0F) << 4);
    return frame;
}

UplinkFrame WokenFrame(TimeStamp stamp, int id) {
    // The frame type is the whole message; beyond the stamp and the ID the body stays zero.
    return TerminalFrame(frame_type::kWoken, stamp, id);
}

UplinkFrame AsleepFrame(TimeStamp stamp, int id) {
    return TerminalFrame(frame_type::kAsleep, stamp, id);
}

UplinkFrame StaticAttributesFrame(TimeStamp stamp, int id, std::uint16_t mask,
                                  const std::array<std::uint8_t, 8>& serial, std::uint8_t serviceClass,
                                  std::uint8_t powerClass) {
    UplinkFrame frame = TerminalFrame(frame_type::kStaticAttributes, stamp, id);
    // Written by hand because PutU16 would store the low byte first.
    frame[21] = static_cast<std::uint8_t>(mask >> 8); // shown high byte first
    frame[22] = static_cast<std::uint8_t>(mask & 0xFF);
    PutBytes(frame, 23, serial, serial.size());
    // Service class goes in the upper half and power class in the lower: 3 and 5 give 0x35. The
    // serial ends at byte 30, so this byte completes the frame.
    frame[31] = static_cast<std::uint8_t>(((serviceClass & 0x0F) << 4) | (powerClass & 0x0F));
    return frame;
}

UplinkFrame CommManagementFrame(TimeStamp stamp) {
    return NewUplinkFrame(frame_type::kCommManagement, stamp);
}

} // namespace varno::sim

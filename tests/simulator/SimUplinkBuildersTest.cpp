/*
 * Checks the uplink frame builders byte by byte, with no gateway or generator involved. Each case
 * builds a frame from one fixed time stamp and compares slices of it with hex written out by hand.
 * Field values are mostly chosen with differing bytes, so that a swapped byte order or a shifted
 * offset shows up. Byte 6 holds the frame's type, and the fields of each kind follow from byte 7
 * on.
 */
#include "SimHex.h"

#include "sim/UplinkBuilders.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::sim;
using varno::sim::testing::Hex;

namespace {

// Copies `count` bytes starting at `from`. Nothing is checked, so from + count must not pass the
// frame's end; the longest slices here end at byte 31.
Bytes Slice(const UplinkFrame& frame, std::size_t from, std::size_t count) {
    return Bytes(frame.begin() + static_cast<std::ptrdiff_t>(from),
                 frame.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// 0x12345678 seconds and 50 ms, given in milliseconds. In the frame the 50 ms become 05, in steps
// of ten, in byte 1, and the seconds follow low byte first.
const TimeStamp kStamp = StampAt(0x12345678ULL * 1000 + 50);

TEST(UplinkFrame, LeadTimeStampAndType) {
    const UplinkFrame frame = ProbeFrame(kStamp);
    EXPECT_EQ(Slice(frame, 0, 7), Hex("ED 05 78 56 34 12 70"));
    EXPECT_EQ(Slice(frame, 7, 25), Bytes(25, 0));
}

struct IdCase {
    int id;
    std::uint8_t byte10;
    std::uint8_t byte11;
};

class TerminalIdTable : public ::testing::TestWithParam<IdCase> {};

// Byte 10 takes the low eight bits, and byte 11 the upper three shifted left by one, leaving its
// bit 0 clear. 1000 is 0x3E8: E8 goes into byte 10, and 3 becomes 06 in byte 11.
TEST_P(TerminalIdTable, ElevenBitsInBytesTenAndEleven) {
    const IdCase& c = GetParam();
    const UplinkFrame frame = WokenFrame(kStamp, c.id);
    EXPECT_EQ(frame[10], c.byte10);
    EXPECT_EQ(frame[11], c.byte11);
    EXPECT_EQ(GetTerminalId(frame), c.id);
}

// 255 and 256 lie on either side of the carry into byte 11; 2047 is the largest id that eleven
// bits hold.
INSTANTIATE_TEST_SUITE_P(Ids, TerminalIdTable,
                         ::testing::Values(IdCase{0, 0x00, 0x00}, IdCase{1, 0x01, 0x00},
                                           IdCase{255, 0xFF, 0x00}, IdCase{256, 0x00, 0x02},
                                           IdCase{1000, 0xE8, 0x06}, IdCase{2047, 0xFF, 0x0E}));

TEST(UplinkAnswers, WirelessParametersWhereTheConsoleReadsThem) {
    WirelessParams params;
    // Counted from 1: frequency 2 is looked up at byte 15 + 2 = 17, the second entry of the list
    // that starts at byte 16.
    params.current = 2;
    params.channels = {0x00, 0x05, 0x0A};
    params.power = 3;
    const UplinkFrame frame = WirelessAnswer(kStamp, params);
    EXPECT_EQ(Slice(frame, 6, 3), Hex("60 4F 57"));
    EXPECT_EQ(frame[10], 2);
    EXPECT_EQ(frame[15 + frame[10]], 0x05); // the current frequency's channel
    EXPECT_EQ(Slice(frame, 16, 4), Hex("00 05 0A 03"));
}

TEST(UplinkAnswers, DataAnswerFields) {
    const UplinkFrame running = RunningInfoAnswer(kStamp, 0x1234, 0xABCD, 7);
    // Both 16-bit values go low byte first, and the 7 lands in byte 25 after two zero bytes.
    EXPECT_EQ(Slice(running, 19, 8), Hex("34 12 CD AB 00 00 07 00"));

    const UplinkFrame version = VersionAnswer(kStamp, "V1.2");
    EXPECT_EQ(Slice(version, 9, 5), Hex("56 31 2E 32 00"));
    const UplinkFrame longVersion = VersionAnswer(kStamp, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(longVersion[28], 'T'); // 20 characters at most, nothing past byte 28
    EXPECT_EQ(longVersion[29], 0);

    const UplinkFrame serial = SerialNumberAnswer(kStamp, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(Slice(serial, 9, 10), Hex("01 02 03 04 05 06 07 08 09 0A"));

    // The frame doesn't follow the argument order: the last argument, 15, comes first at byte 9,
    // while 3 and 0x0102 sit at the end in bytes 29 to 31.
    const UplinkFrame counts = TerminalCountAnswer(kStamp, 3, 0x0102, 15);
    EXPECT_EQ(Slice(counts, 9, 2), Hex("0F 00"));
    EXPECT_EQ(Slice(counts, 29, 3), Hex("03 02 01"));

    std::array<std::uint8_t, 16> status{};
    status[0] = 0xAA;
    const UplinkFrame lost = TerminalStatusAnswer(kStamp, 2000, status, true);
    EXPECT_EQ(lost[9], 0xAA);
    // FE marks the lost terminal. The id here is a plain number, low byte first (2000 is 0x07D0),
    // without the shift used in bytes 10 and 11.
    EXPECT_EQ(Slice(lost, 29, 3), Hex("FE D0 07"));
    EXPECT_EQ(TerminalStatusAnswer(kStamp, 1, status, false)[29], 0x00);
}

TEST(UplinkAnswers, LetterChannelAndTransferAnswers) {
    EXPECT_EQ(Slice(LetterAnswer(kStamp, 'O', 'K', 0x80, 0x01), 6, 5), Hex("60 4F 4B 80 01"));
    EXPECT_EQ(Slice(LetterAnswer(kStamp, 'E', 'R'), 6, 3), Hex("60 45 52"));
    const UplinkFrame channel = ChannelAnswer(kStamp, 0x15, 1, 0, 5);
    EXPECT_EQ(Slice(channel, 6, 4), Hex("60 15 01 00"));
    EXPECT_EQ(Slice(channel, 30, 2), Hex("05 00"));
    const UplinkFrame transfer = PacketTransferAnswer(kStamp, 3);
    EXPECT_EQ(transfer[7], 0x28);
    EXPECT_EQ(transfer[10], 4); // shown as byte 10 minus one
}

TEST(UplinkIndications, HeartbeatProcedureAndSearchResults) {
    EXPECT_EQ(Slice(HeartbeatIndication(kStamp, 30), 6, 4), Hex("50 48 4F 1E"));
    EXPECT_EQ(Slice(ProcedureIndication(kStamp, sim::indication::kInProgress), 6, 2), Hex("50 F1"));
    const UplinkFrame ended = SearchEndedIndication(kStamp, 2, {0x00, 0x3C, 0x81});
    EXPECT_EQ(Slice(ended, 6, 2), Hex("50 F2"));
    EXPECT_EQ(ended[15], 2);
    EXPECT_EQ(Slice(ended, 17, 3), Hex("00 3C 81"));
    // Two of the three occupancy bytes, 3C and 81, are non-zero; bytes are counted, not bits.
    EXPECT_EQ(ended[30], 2); // occupied count agrees with the occupancy bytes
}

TEST(UplinkClone, PositionSequenceAndData) {
    Bytes data(16);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(0xA0 + i);
    const UplinkFrame frame = CloneFrame(kStamp, 6, 0x00, 128, 15, data);
    EXPECT_EQ(frame[6], 0xC0);
    EXPECT_EQ(Slice(frame, 9, 4), Hex("06 00 80 0F"));
    EXPECT_EQ(Slice(frame, 14, 16), data);
    EXPECT_EQ(Slice(frame, 30, 2), Hex("00 00"));
}

TEST(UplinkTerminalTraffic, PacketsAndReports) {
    const Bytes data = Hex("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
    const UplinkFrame p = PPacketFrame(kStamp, 5, 0x0102, false, data);
    EXPECT_EQ(Slice(p, 6, 3), Hex("02 02 01"));
    EXPECT_EQ(p[12], 0);
    EXPECT_EQ(Slice(p, 16, 16), data);
    // A filler sets bit 0 of byte 12 and leaves the data area zero, even though data was passed
    // in.
    const UplinkFrame filler = PPacketFrame(kStamp, 5, 1, true, data);
    EXPECT_EQ(filler[12] & 1, 1);
    EXPECT_EQ(Slice(filler, 16, 16), Bytes(16, 0));

    // The builder puts the packet number into byte 7 as given, so any swapping of its nibbles has
    // to happen before the call.
    const UplinkFrame m = MPacketFrame(kStamp, 5, 0x12, true, false, data);
    EXPECT_EQ(Slice(m, 6, 3), Hex("04 12 80"));
    EXPECT_EQ(MPacketFrame(kStamp, 5, 0x12, false, false, data)[8], 0x00);

    const UplinkFrame u = UPacketFrame(kStamp, 5, 3, 3, 2, Hex("01 02 03 04 05 06 07 08 09 0A 0B 0C"));
    EXPECT_EQ(u[12], 3);
    EXPECT_EQ(Slice(u, 16, 2), Hex("03 02"));
    EXPECT_EQ(Slice(u, 20, 12), Hex("01 02 03 04 05 06 07 08 09 0A 0B 0C"));

    EXPECT_EQ(Slice(NormalReportFrame(kStamp, 5, data), 16, 16), data);
    EXPECT_EQ(UrgentStateFrame(kStamp, 5, data)[6], 0x08);

    // The last argument comes first in the frame: 7 in the high nibble of byte 13, then 3 in that
    // of byte 14.
    const UplinkFrame request = RequestFrame(kStamp, 5, 3, 7);
    EXPECT_EQ(request[13] >> 4, 7);
    EXPECT_EQ(request[14] >> 4, 3);

    // 0x0F05 goes high byte first here, unlike the counters and ids above. The last two arguments
    // share byte 31, A in the high nibble and 3 in the low.
    const UplinkFrame attributes =
        StaticAttributesFrame(kStamp, 5, 0x0F05, {1, 2, 3, 4, 5, 6, 7, 8}, 0xA, 0x3);
    EXPECT_EQ(Slice(attributes, 21, 11), Hex("0F 05 01 02 03 04 05 06 07 08 A3"));
    EXPECT_EQ(GetTerminalId(attributes), 5);
}

} // namespace

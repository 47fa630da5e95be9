/*
 * Drives a simulated gateway with downlink command frames and checks the uplink frames it answers
 * with, byte by byte. A test builds a frame, has it parsed and handled at a given moment, and
 * reads the replies. What happens later, such as the end of a long procedure or a terminal's own
 * answer, is collected with TakeDue. The clock is only a number the test passes in, so nothing
 * waits and a test has to name a later time itself to get past a running procedure.
 */
#include "SimHex.h"
#include "support/UdpFramed.h"

#include "sim/Gateway.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::sim;
using varno::sim::testing::Command;
using varno::sim::testing::Hex;

namespace {

constexpr std::uint64_t kStart = 1'700'000'000'000;
// The fixture hands this to the gateway as the length of a procedure, so tests can name its exact
// end: one started at kStart still runs at kStart + 999 and is over at kStart + 1000.
constexpr std::uint32_t kProcedureMs = 1000;

// GoogleTest builds a new fixture for every test and table row, so settings, open channels and
// running procedures never carry over. The 8 is the number of terminals, with ids 1 to 8, which
// tests rely on when they use 9 or 2000 as an unknown id.
class GatewayTest : public ::testing::Test {
protected:
    GatewayTest() : gateway(GatewayConfig{8, kProcedureMs, "VGW-SIM V1.0.3"}, CloneImage::Generated()) {}

    // The parse result goes to Handle whatever it is, so frames that do not parse take the same
    // path as good ones. Calls that leave out `at` all happen at kStart; after a command that
    // starts a procedure, the next one needs a later time or it is answered as busy.
    std::vector<Reply> Send(const Bytes& frame, std::uint64_t at = kStart) {
        return gateway.Handle(ParseDownlinkFrame(frame), at);
    }
    // The single answer to a command.
    UplinkFrame Answer(const Bytes& frame, std::uint64_t at = kStart) {
        const std::vector<Reply> replies = Send(frame, at);
        // EXPECT_EQ records a wrong count but lets the test run on, so the next line must not call
        // front() on an empty vector. With several replies the first is returned and the test has
        // already failed.
        EXPECT_EQ(replies.size(), 1U);
        return replies.empty() ? UplinkFrame{} : replies.front().frame;
    }

    Gateway gateway;
};

// There is no bounds check: `from + count` must not exceed the frame size. The furthest use here
// is 20 + 12, which ends after byte 31.
Bytes Slice(const UplinkFrame& frame, std::size_t from, std::size_t count) {
    return Bytes(frame.begin() + static_cast<std::ptrdiff_t>(from),
                 frame.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// Frame type and the two answer bytes that pick the console's text.
Bytes Kind(const UplinkFrame& frame) {
    return Slice(frame, 6, 3);
}

// One row of the table. The name becomes part of the test name, so GoogleTest needs it unique and
// made of letters and digits only.
struct AnswerCase {
    const char* name;
    const char* header;
    const char* payload;
    const char* kind; // bytes 6-8 of the only answer
};

class GatewayAnswerTable : public GatewayTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(GatewayAnswerTable, OneAnswerOfTheRightKind) {
    const AnswerCase& c = GetParam();
    const UplinkFrame answer = Answer(Command(c.header, c.payload));
    // Checked apart from the kind, since Kind starts at byte 6 and would not notice a wrong lead
    // byte.
    EXPECT_EQ(answer[0], 0xED);
    EXPECT_EQ(Kind(answer), Hex(c.kind));
}

// The first two header bytes are a little-endian length that counts the payload plus the class and
// code bytes: SetTime has 4 payload bytes, so 06 00; a packet with 20 has 16 00, which is 22. Keep
// them in step when changing a payload. Several rows sit in pairs on either side of a limit:
// frequency number C7 00 (199) is accepted and C8 00 (200) is refused. Rows with 50 F1 only see a
// procedure start; its end is tested further down.
INSTANTIATE_TEST_SUITE_P(
    Commands, GatewayAnswerTable,
    ::testing::Values(AnswerCase{"SetTime", "06 00 01 01", "12 34 56 78", "60 4F 4B"},
                      AnswerCase{"UpdateReportsOff", "04 00 01 02", "02 00", "60 4F 4B"},
                      AnswerCase{"UpdateReportsBadValue", "04 00 01 02", "03 00", "60 45 52"},
                      AnswerCase{"DisplayOn", "04 00 01 06", "05 00", "60 4F 4B"},
                      AnswerCase{"DisplayNumberTooHigh", "04 00 01 06", "15 00", "60 45 52"},
                      AnswerCase{"HeartbeatPeriod", "04 00 01 08", "2C 01", "60 4F 4B"},
                      AnswerCase{"HeartbeatPeriodZero", "04 00 01 08", "00 00", "60 45 52"},
                      AnswerCase{"PowerLevel", "04 00 01 0C", "03 00", "60 4F 4B"},
                      AnswerCase{"PowerLevelFromNonHex", "04 00 01 0C", "FF 00", "60 45 52"},
                      AnswerCase{"FrequencyNumber", "04 00 02 01", "C7 00", "60 4F 4B"},
                      AnswerCase{"FrequencyNumberTooHigh", "04 00 02 01", "C8 00", "60 45 52"},
                      AnswerCase{"DeleteTerminals", "02 00 02 05", "", "60 4F 4B"},
                      AnswerCase{"StopSearchWithoutSearch", "02 00 02 17", "", "60 45 51"},
                      AnswerCase{"QuickCommand", "06 00 03 01", "01 00 01 00", "60 4F 4B"},
                      AnswerCase{"MultiTerminalQuick", "0A 00 03 04", "02 00 01 01 00 01 02 00", "60 4F 4B"},
                      AnswerCase{"CurrentTime", "02 00 04 01", "", "60 4F 57"},
                      AnswerCase{"CloneParameters", "02 00 0B 05", "", "60 4F 57"},
                      AnswerCase{"FactoryReset", "02 00 01 03", "", "50 F1 00"},
                      AnswerCase{"Reset", "02 00 03 0A", "", "50 F1 00"},
                      AnswerCase{"SingleNetworking", "02 00 02 11", "", "50 F1 00"},
                      AnswerCase{"MultiNetworking", "06 00 02 10", "05 00 00 00", "50 F1 00"},
                      AnswerCase{"MultiNetworkingLoopZero", "06 00 02 10", "00 00 00 00", "60 45 52"},
                      AnswerCase{"JumpWithTerminals", "04 00 02 03", "02 00", "50 F1 00"},
                      AnswerCase{"JumpToUnknownTarget", "04 00 02 06", "04 00", "60 45 52"},
                      AnswerCase{"BuildAttributeTable", "02 00 05 01", "", "50 F1 00"},
                      AnswerCase{"Backup", "02 00 0B 01", "", "50 F1 00"},
                      AnswerCase{"OpenPChannel", "06 00 06 0A", "01 00 01 00", "60 0A 00"},
                      AnswerCase{"OpenPChannelToLostTerminal", "06 00 06 0A", "07 00 01 00", "60 0A 01"},
                      AnswerCase{"ClosePChannelNotOpen", "06 00 06 14", "01 00 01 00", "60 14 01"},
                      AnswerCase{"PPacketWithoutChannel", "16 00 06 10",
                                 "01 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "60 45 51"},
                      AnswerCase{"MPacket", "16 00 06 0C",
                                 "02 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "60 0C 00"},
                      AnswerCase{"MPacketNotWholePieces", "08 00 06 0C", "02 00 01 00 00 00", "60 45 52"},
                      AnswerCase{"UnknownCommand", "02 00 04 7F", "", "60 45 52"},
                      AnswerCase{"WrongPayloadLength", "04 00 04 03", "00 00", "60 45 52"},
                      AnswerCase{"CloneReadPastTheImage", "06 00 0B 03", "06 00 81 00", "60 45 51"},
                      AnswerCase{"CloneWriteTooShort", "06 00 0B 04", "00 00 00 00", "60 45 52"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// A frame that fails to parse is still answered, not dropped. The first two hold the same header,
// 02 00 04 03, which gets a normal answer elsewhere, but differ in the bytes after it; the third
// is too short to hold a header and its ending.
TEST_F(GatewayTest, MalformedFramesGetEr) {
    for (const char* bytes : {"4E 54 55 59 02 00 04 03 07 47", "59 02 00 04 03 06 48", "00 01 02"}) {
        EXPECT_EQ(Kind(Answer(Hex(bytes))), Hex("60 45 52")) << bytes;
    }
}

TEST_F(GatewayTest, WirelessAnswerFollowsTheSettings) {
    Send(Command("04 00 01 0C", "03 00")); // power level 3
    Send(Command("04 00 02 03", "02 00")); // jump to F2 (a procedure)
    (void)gateway.TakeDue(kStart + kProcedureMs);
    // Sets the channel of the frequency in use, so the jump must have ended first. At kStart the
    // gateway would still be busy with it.
    Send(Command("04 00 02 01", "0A 00"), kStart + 2000); // F2 becomes channel 10
    const UplinkFrame answer = Answer(Command("02 00 04 03"), kStart + 2000);
    EXPECT_EQ(Kind(answer), Hex("60 4F 57"));
    EXPECT_EQ(answer[10], 2);
    // The channel of frequency n is at byte 15 + n, so with F2 in use this reads byte 17 and finds
    // 0A, the 10 set above.
    EXPECT_EQ(answer[15 + answer[10]], 10);
    EXPECT_EQ(answer[19], 3);
}

TEST_F(GatewayTest, RunningInformationCountsTheNetwork) {
    EXPECT_EQ(GetU16(Answer(Command("02 00 04 05")), 25), 8);
    Send(Command("02 00 02 05")); // delete terminals
    EXPECT_EQ(GetU16(Answer(Command("02 00 04 05")), 25), 0);
    Send(Command("02 00 02 11")); // single-terminal networking
    // Asked at the very moment networking ends, with no TakeDue before it. Handle must already
    // count the procedure as over, and since Answer wants one reply, the end report must not be
    // mixed in.
    const UplinkFrame answer = Answer(Command("02 00 04 05"), kStart + kProcedureMs);
    EXPECT_EQ(GetU16(answer, 25), 1);
    EXPECT_EQ(GetU16(answer, 19), gateway.settings().groupId);
}

TEST_F(GatewayTest, VersionSerialAndDisplayNumbers) {
    const UplinkFrame version = Answer(Command("02 00 04 09"));
    // Read as a C string, so the text must be followed by a zero byte within the frame: 14
    // characters from byte 9 put it at byte 23.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&version[9])), "VGW-SIM V1.0.3");
    EXPECT_EQ(Slice(Answer(Command("02 00 04 04")), 9, 10),
              Bytes(kSerialNumber.begin(), kSerialNumber.end()));

    Send(Command("04 00 01 06", "03 00"));
    Send(Command("04 00 01 06", "11 00"));
    Send(Command("04 00 01 06", "05 00"));
    Send(Command("04 00 01 05", "05 00"));
    const UplinkFrame display = Answer(Command("02 00 04 0A"));
    // Number n has its own place at byte 9 + n - 1 and leaves a zero there when off. So 3 is at
    // byte 11 and 17 (0x11) at byte 25, while 5, turned on and off again, leaves no trace. Number
    // 1 is on from the start.
    EXPECT_EQ(Slice(display, 9, 17), Hex("01 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 11"));
}

TEST_F(GatewayTest, AnomalyAndLostContactTotalsPerGroup) {
    // Terminals 1-8 in group 0: terminal 5 has an anomaly, terminal 7 lost contact.
    const UplinkFrame anomaly = Answer(Command("06 00 04 06", "00 00 00 00"));
    EXPECT_EQ(anomaly[29], 0);
    EXPECT_EQ(GetU16(anomaly, 30), 1);
    // Ids are listed from byte 9 and the total stands at byte 30, both as 16-bit values.
    EXPECT_EQ(GetU16(anomaly, 9), 5);
    const UplinkFrame lost = Answer(Command("06 00 04 08", "00 00 00 00"));
    EXPECT_EQ(GetU16(lost, 30), 1);
    EXPECT_EQ(GetU16(lost, 9), 7);
    EXPECT_EQ(GetU16(Answer(Command("06 00 04 06", "00 00 01 00")), 30), 0); // group 1 is empty
    EXPECT_EQ(GetU16(Answer(Command("06 00 04 06", "03 00 00 00")), 30), 0); // no terminal of class 3
}

TEST_F(GatewayTest, TerminalStatusTellsLostFromReachable) {
    const UplinkFrame one = Answer(Command("04 00 04 02", "01 00"));
    EXPECT_EQ(GetU16(one, 30), 1);
    EXPECT_EQ(one[29], 0x00);
    EXPECT_EQ(one[9], 0x01); // online
    EXPECT_EQ(Answer(Command("04 00 04 02", "07 00"))[29], 0xFE);
    // D0 07 is little-endian for 0x07D0, or 2000. An id outside the network gets the same FE as a
    // lost terminal, and the answer still repeats the id asked for.
    const UplinkFrame unknown = Answer(Command("04 00 04 02", "D0 07"));
    EXPECT_EQ(unknown[29], 0xFE);
    EXPECT_EQ(GetU16(unknown, 30), 2000);
}

// The busy state lasts from the start answer up to, but not including, the end time.
TEST_F(GatewayTest, LongProcedureIsBusyUntilItEnds) {
    EXPECT_EQ(Kind(Answer(Command("02 00 03 0A"))), Hex("50 F1 00"));
    EXPECT_EQ(gateway.NextDue(), kStart + kProcedureMs);
    EXPECT_EQ(Kind(Answer(Command("02 00 04 03"), kStart + 10)), Hex("60 42 59"));
    EXPECT_TRUE(gateway.TakeDue(kStart + kProcedureMs - 1).empty());
    const std::vector<Reply> ended = gateway.TakeDue(kStart + kProcedureMs);
    ASSERT_EQ(ended.size(), 1U);
    EXPECT_EQ(Slice(ended[0].frame, 6, 2), Hex("50 F2"));
    EXPECT_EQ(ended[0].frame[1], StampAt(kStart + kProcedureMs).hundredths);
    // The restart indication is still to come at this point, yet the command gets its normal
    // answer: a waiting indication alone does not keep the gateway busy.
    EXPECT_EQ(Kind(Answer(Command("02 00 04 03"), kStart + kProcedureMs)), Hex("60 4F 57"));
    // A reset comes back with a restart indication.
    const std::vector<Reply> restart = gateway.TakeDue(kStart + 10 * kProcedureMs);
    ASSERT_EQ(restart.size(), 1U);
    EXPECT_EQ(Slice(restart[0].frame, 6, 2), Hex("50 F0"));
    EXPECT_FALSE(gateway.NextDue());
}

// The settings are read with no TakeDue and no later time, so the defaults must be back as soon as
// the reset is accepted, not when its procedure ends. Power goes from 2 to 7 and the heartbeat
// from 60 (3C) to 30.
TEST_F(GatewayTest, FactoryResetRestoresSettings) {
    Send(Command("04 00 01 0C", "02 00"));
    Send(Command("04 00 01 08", "3C 00"));
    Send(Command("02 00 01 03"));
    EXPECT_EQ(gateway.settings().wireless.power, 7);
    EXPECT_EQ(gateway.settings().heartbeatPeriod, 30);
}

TEST_F(GatewayTest, OwnFrequencySearchEndsWithItsDetails) {
    Send(Command("04 00 02 03", "03 00"));
    (void)gateway.TakeDue(kStart + kProcedureMs);
    const std::uint64_t at = kStart + 5000;
    EXPECT_EQ(Kind(Answer(Command("06 00 02 15", "01 00 00 00"), at)), Hex("50 F1 00"));
    const std::vector<Reply> ended = gateway.TakeDue(at + kProcedureMs);
    ASSERT_EQ(ended.size(), 1U);
    const UplinkFrame& frame = ended[0].frame;
    EXPECT_EQ(Slice(frame, 6, 2), Hex("50 F2"));
    EXPECT_EQ(frame[15], 3); // the frequency in use
    EXPECT_EQ(frame[19], 0); // which is free for the gateway itself
    // Bytes 17 to 19 stand for frequencies 1 to 3. Whether the other two are occupied is not fixed
    // here, so the expected count is worked out from the frame itself; with byte 19 at zero it can
    // be at most 2.
    const int occupied = (frame[17] != 0) + (frame[18] != 0) + (frame[19] != 0);
    EXPECT_EQ(frame[30], occupied);
}

TEST_F(GatewayTest, StopSearchEndsTheSearchAtOnce) {
    Send(Command("06 00 02 16", "01 00 00 00"));
    const std::vector<Reply> stopped = Send(Command("02 00 02 17"), kStart + 100);
    // Both replies come from the one Handle call, the acknowledgement first and then the end
    // report, 900 ms before the search would have ended by itself.
    ASSERT_EQ(stopped.size(), 2U);
    EXPECT_EQ(Kind(stopped[0].frame), Hex("60 4F 4B"));
    EXPECT_EQ(Slice(stopped[1].frame, 6, 2), Hex("50 F2"));
    // The end planned for kStart + 1000 has to be withdrawn, or the search would report its end
    // twice.
    EXPECT_FALSE(gateway.NextDue());
    EXPECT_FALSE(gateway.Busy(kStart + 100));
}

TEST_F(GatewayTest, PChannelCountsThePiecesLeft) {
    const Bytes piece(16, 0x5A);
    Bytes twoPieces = Hex("01 00 02 00");
    twoPieces.insert(twoPieces.end(), piece.begin(), piece.end());
    twoPieces.insert(twoPieces.end(), piece.begin(), piece.end());
    // Leaves the length bytes as zeros for WithPayloadLength to fill in from the payload: 4 + 2 *
    // 16 = 36 bytes here.
    const auto pPacket = [&](const Bytes& payload) {
        return UdpFramed(BuildDownlinkFrame(WithPayloadLength({0, 0, 0x06, 0x10}, payload.size()), payload));
    };
    EXPECT_EQ(Kind(Answer(Command("06 00 06 0A", "01 00 01 00"))), Hex("60 0A 00"));
    const UplinkFrame first = Answer(pPacket(twoPieces));
    EXPECT_EQ(first[7], 0x28);
    // Byte 10 carries the pieces left plus one. Two pieces leave 6, so the byte is 7; two more
    // leave 4 and the byte is 5. Closing the channel then makes the same packet fail.
    EXPECT_EQ(first[10] - 1, 6);
    EXPECT_EQ(Answer(pPacket(twoPieces))[10] - 1, 4);
    EXPECT_EQ(Kind(Answer(Command("06 00 06 14", "01 00 01 00"))), Hex("60 14 00"));
    EXPECT_EQ(Kind(Answer(pPacket(twoPieces))), Hex("60 45 51"));
}

// Two steps: the gateway confirms at once with the terminal's id at byte 30, and the terminal's
// own frame comes from TakeDue within a second. That frame returns the last 12 payload bytes
// unchanged from byte 20.
TEST_F(GatewayTest, UPacketIsAnsweredByTheTerminal) {
    const std::vector<Reply> replies =
        Send(Command("16 00 06 0E", "02 00 01 00 03 00 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C"));
    ASSERT_EQ(replies.size(), 1U);
    EXPECT_EQ(Kind(replies[0].frame), Hex("60 0E 00"));
    EXPECT_EQ(GetU16(replies[0].frame, 30), 2);
    const std::vector<Reply> later = gateway.TakeDue(kStart + 1000);
    ASSERT_EQ(later.size(), 1U);
    const UplinkFrame& u = later[0].frame;
    EXPECT_EQ(u[6], 0x06);
    EXPECT_EQ(GetTerminalId(u), 2);
    EXPECT_EQ(u[12], 3); // second-level terminal 3 answers
    EXPECT_EQ(Slice(u, 16, 2), Hex("03 03"));
    EXPECT_EQ(Slice(u, 20, 12), Hex("01 02 03 04 05 06 07 08 09 0A 0B 0C"));
}

TEST_F(GatewayTest, WakeAndAttributesOfATerminal) {
    EXPECT_EQ(Kind(Answer(Command("06 00 03 14", "04 00 00 00"))), Hex("60 4F 4B"));
    const std::vector<Reply> woken = gateway.TakeDue(kStart + 1000);
    ASSERT_EQ(woken.size(), 1U);
    EXPECT_EQ(woken[0].frame[6], 0x0B);
    EXPECT_EQ(GetTerminalId(woken[0].frame), 4);

    // Unlike the wake above, the terminal's frame comes back in the same call as the
    // acknowledgement, so no TakeDue is needed.
    const std::vector<Reply> attributes = Send(Command("04 00 05 02", "04 00"));
    ASSERT_EQ(attributes.size(), 2U);
    EXPECT_EQ(Kind(attributes[0].frame), Hex("60 4F 49"));
    EXPECT_EQ(attributes[1].frame[6], 0x27);
    EXPECT_EQ(GetTerminalId(attributes[1].frame), 4);
    EXPECT_EQ(Kind(Answer(Command("04 00 05 02", "09 00"))), Hex("60 45 51"));
}

// The request is written out in full instead of built with Command, so it also pins the byte
// layout the parser accepts.
TEST_F(GatewayTest, CloneReadGivesSixteenFramesThenProcessEnd) {
    const std::vector<Reply> replies = Send(Hex("59 06 00 0B 03 01 00 80 00 90 47"));
    ASSERT_EQ(replies.size(), 17U);
    const ClonePosition& position = gateway.cloneImage().At(1, 128);
    for (std::size_t k = 0; k < 16; ++k) {
        const UplinkFrame& frame = replies[k].frame;
        EXPECT_EQ(frame[6], 0xC0);
        // The 256 data bytes of a position are cut into 16 pieces of 16, and the last index byte
        // numbers them. Piece 15 carries data bytes 240 to 255.
        EXPECT_EQ(Slice(frame, 9, 4), Bytes({0x01, position.tag, 0x80, static_cast<std::uint8_t>(k)}));
        EXPECT_EQ(Slice(frame, 14, 16),
                  Bytes(position.data.begin() + 16 * k, position.data.begin() + 16 * (k + 1)));
    }
    EXPECT_EQ(Slice(replies[16].frame, 6, 2), Hex("50 F2"));
}

TEST_F(GatewayTest, CloneWriteIsStoredAndConfirmedWithItsIndexes) {
    Bytes payload = {0x06, 0x00, 0x80, 0x00};
    for (int i = 0; i < 256; ++i)
        payload.push_back(static_cast<std::uint8_t>(255 - i));
    // The payload is 4 + 256 = 260 bytes, and with class and code the length is 262, or 0x0106,
    // hence 06 01. Framing adds 7 bytes around the payload, which gives the 267 below.
    const Bytes frame = BuildDownlinkFrame(CommandHeader{0x06, 0x01, 0x0B, 0x04}, payload);
    ASSERT_EQ(frame.size(), 267U);
    const UplinkFrame answer = Answer(frame);
    EXPECT_EQ(Kind(answer), Hex("60 4F 4B"));
    // The answer gives the indexes in the opposite order to the request, which has 06 before 80.
    EXPECT_EQ(answer[9], 0x80);  // low index
    EXPECT_EQ(answer[10], 0x06); // high index
    const std::vector<Reply> readBack =
        Send(BuildDownlinkFrame(CommandHeader{0x06, 0x00, 0x0B, 0x03}, Hex("06 00 80 00")));
    ASSERT_EQ(readBack.size(), 17U);
    // The data counts down from 255 to 0, so no two pieces are alike: the first must be FF to F0
    // and the last 0F to 00, which shows a swapped or shifted piece.
    EXPECT_EQ(Slice(readBack[0].frame, 14, 16), Bytes(payload.begin() + 4, payload.begin() + 20));
    EXPECT_EQ(Slice(readBack[15].frame, 14, 16), Bytes(payload.end() - 16, payload.end()));

    // Only the index changes and the length stays right, so the refusal can only come from the
    // position.
    payload[0] = 0x07; // no position (7, 128) in the image
    const UplinkFrame refused = Answer(BuildDownlinkFrame(CommandHeader{0x06, 0x01, 0x0B, 0x04}, payload));
    EXPECT_EQ(Kind(refused), Hex("60 45 52"));
}

// Sends 13 classes, 33 codes and 7 sizes, 3003 commands in all, to one gateway, so each meets
// whatever state the earlier ones left.
TEST_F(GatewayTest, AnyCommandWithAnyPayloadGetsAnAnswer) {
    // A fixed seed makes a failure repeatable. Unsigned overflow wraps by definition, and the
    // bytes are taken from bit 16 up because the low bits of such a generator repeat after few
    // steps.
    std::uint32_t random = 12345;
    const auto next = [&random] {
        random = random * 1103515245 + 12345;
        return static_cast<std::uint8_t>(random >> 16);
    };
    std::uint64_t now = kStart;
    for (int commandClass = 0; commandClass <= 0x0C; ++commandClass) {
        for (int code = 0; code <= 0x20; ++code) {
            for (std::size_t size : {0, 2, 4, 20, 36, 260, 1028}) {
                Bytes payload(size);
                for (auto& b : payload)
                    b = next();
                const CommandHeader header = WithPayloadLength(
                    {0, 0, static_cast<std::uint8_t>(commandClass), static_cast<std::uint8_t>(code)}, size);
                // Without this step a command that starts a procedure would leave the ones after
                // it answered as busy, and the sweep would hardly test them.
                now += 5000; // past any procedure the last command started
                (void)gateway.TakeDue(now);
                const std::vector<Reply> replies = Send(UdpFramed(BuildDownlinkFrame(header, payload)), now);
                // Stops the test at the first silent command, while a wrong lead byte below is
                // recorded and the sweep goes on.
                ASSERT_FALSE(replies.empty());
                for (const Reply& reply : replies)
                    EXPECT_EQ(reply.frame[0], 0xED);
            }
        }
    }
}

// This frame comes from a builder of its own that takes text, yet it must pass the same parser and
// be acknowledged like other settings.
TEST_F(GatewayTest, SetGatewayPortIsAcknowledged) {
    EXPECT_EQ(Kind(Answer(BuildSetGatewayPortFrame("127.0.0.1", "3100"))), Hex("60 4F 4B"));
}

} // namespace

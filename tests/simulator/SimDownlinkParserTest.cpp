/*
 * Checks how received bytes are cut into downlink frames and what verdict each piece gets.
 * ParseDownlinkFrame looks at the front of a buffer and reports a status and how many bytes it
 * used. DownlinkStream builds up input that arrives in pieces, where an unfinished frame waits for
 * more bytes until it is flushed. ParseDatagram treats its input as complete, so an unfinished
 * frame there is a fault at once. The same frame may come with the UDP prefix or in the shorter
 * serial form.
 */
#include "SimHex.h"

#include "sim/DownlinkParser.h"

#include <gtest/gtest.h>

#include <random>

using namespace varno;
using namespace varno::sim;
using varno::sim::testing::Command;
using varno::sim::testing::Hex;

namespace {

struct ParseCase {
    const char* name;
    const char* bytes;
    ParseStatus status;
    // Bytes used from the front of the input; zero as long as the frame is incomplete, so that
    // nothing is lost before the rest arrives.
    std::size_t consumed;
};

class ParseDownlinkFrameTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDownlinkFrameTable, StatusAndConsumedBytes) {
    const ParseCase& c = GetParam();
    const Bytes input = Hex(c.bytes);
    const DownlinkParse parse = ParseDownlinkFrame(input);
    EXPECT_EQ(parse.status, c.status) << ParseStatusName(parse.status);
    EXPECT_EQ(parse.consumed, c.consumed);
    // raw must be precisely the bytes used, including those of a damaged frame or of garbage.
    EXPECT_EQ(parse.raw, Bytes(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(c.consumed)));
}

// The count is stored low byte first and covers class, code and payload. A serial frame is
// therefore count + 5 bytes long: start byte, two count bytes, checksum and end byte come on top.
// A count of 2 gives 7 bytes, and 10 with the three-byte UDP prefix. Garbage is used up to the
// next 59, three bytes in GarbageSkipsToNextStart, or to the end of the input if there is none.
INSTANTIATE_TEST_SUITE_P(
    Frames, ParseDownlinkFrameTable,
    ::testing::Values(ParseCase{"UdpForm", "4E 54 55 59 02 00 04 03 06 47", ParseStatus::Command, 10},
                      ParseCase{"SerialForm", "59 02 00 04 03 06 47", ParseStatus::Command, 7},
                      ParseCase{"FollowedByMore", "59 02 00 04 03 06 47 59 02", ParseStatus::Command, 7},
                      ParseCase{"WithPayload", "4E 54 55 59 04 00 01 08 2C 01 21 47", ParseStatus::Command,
                                12},
                      ParseCase{"SetGatewayPort", "4E 54 4D 49 07 00 08 7F 00 00 01 1C 0C",
                                ParseStatus::SetGatewayPort, 13},
                      ParseCase{"BadChecksum", "4E 54 55 59 02 00 04 03 07 47", ParseStatus::BadChecksum, 10},
                      ParseCase{"BadEnd", "59 02 00 04 03 06 48", ParseStatus::BadEnd, 7},
                      ParseCase{"CountBelowTwo", "59 01 00 04 03 06 47", ParseStatus::BadLength, 5},
                      ParseCase{"GarbageSkipsToNextStart", "01 02 03 59 02", ParseStatus::BadStart, 3},
                      ParseCase{"PrefixWithoutStart", "4E 54 55 12 59", ParseStatus::BadStart, 4},
                      ParseCase{"PortFrameWithWrongCount", "4E 54 4D 49 08 00 08 7F 00 00 01 1C 0C",
                                ParseStatus::BadStart, 13},
                      ParseCase{"Empty", "", ParseStatus::Incomplete, 0},
                      ParseCase{"PartialPrefix", "4E 54", ParseStatus::Incomplete, 0},
                      ParseCase{"PartialPortLead", "4E 54 4D", ParseStatus::Incomplete, 0},
                      ParseCase{"HeaderCut", "59 02 00", ParseStatus::Incomplete, 0},
                      ParseCase{"PayloadCut", "4E 54 55 59 06 00 01 01 12 34", ParseStatus::Incomplete, 0},
                      ParseCase{"HugeCountWaits", "59 FF FF 04 03", ParseStatus::Incomplete, 0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(ParseDownlinkFrame, CommandCarriesHeaderPayloadAndForm) {
    const Bytes udp = Command("06 00 01 01", "12 34 56 78");
    const DownlinkParse parse = ParseDownlinkFrame(udp);
    ASSERT_EQ(parse.status, ParseStatus::Command);
    EXPECT_TRUE(parse.udpPrefix);
    // The header keeps the count as received: 06 00 is two bytes for class and code plus four of
    // payload.
    EXPECT_EQ(parse.header, (CommandHeader{0x06, 0x00, 0x01, 0x01}));
    EXPECT_EQ(parse.payload, Hex("12 34 56 78"));

    // The serial form lacks the prefix, but header and payload are the same, so the payload must
    // match the one from the UDP form.
    const DownlinkParse serial = ParseDownlinkFrame(Command("06 00 01 01", "12 34 56 78", LinkMode::Serial));
    ASSERT_EQ(serial.status, ParseStatus::Command);
    EXPECT_FALSE(serial.udpPrefix);
    EXPECT_EQ(serial.payload, parse.payload);
}

TEST(ParseDownlinkFrame, SetGatewayPortNamesTheConsole) {
    const DownlinkParse parse = ParseDownlinkFrame(BuildSetGatewayPortFrame("192.168.1.20", "3100"));
    ASSERT_EQ(parse.status, ParseStatus::SetGatewayPort);
    // The address is optional and has to be present before it is dereferenced below.
    ASSERT_TRUE(parse.consoleAddress);
    EXPECT_EQ(parse.consoleAddress->ip, (std::array<std::uint8_t, 4>{192, 168, 1, 20}));
    EXPECT_EQ(parse.consoleAddress->port, 3100);
}

TEST(ParseDownlinkFrame, EveryCutOfAFrameWaitsForMore) {
    // The count 0x16 is 22: class, code and 20 payload bytes. With prefix and framing the frame
    // has 30 bytes, so the loop tries the lengths 0 to 29.
    const Bytes frame = Command("16 00 06 0E", "01 00 01 00 00 00 00 00 11 22 33 44 55 66 77 88 99 AA BB CC");
    for (std::size_t n = 0; n < frame.size(); ++n) {
        const Bytes cut(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(ParseDownlinkFrame(cut).status, ParseStatus::Incomplete) << n;
    }
}

TEST(ParseDownlinkFrame, RandomInputAlwaysConsumesWithinBounds) {
    // A fixed seed gives the same inputs in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        Bytes input(random() % 24);
        for (auto& b : input) {
            // Bias towards the bytes that steer the parser.
            const std::uint8_t pick = static_cast<std::uint8_t>(random());
            // The picks 0 to 39 become the start byte 59, 40 to 59 become 4E, 60 to 69 become 54
            // and 70 to 79 become 47. Higher picks stay as they are.
            b = pick < 40 ? 0x59 : pick < 60 ? 0x4E : pick < 70 ? 0x54 : pick < 80 ? 0x47 : pick;
        }
        const DownlinkParse parse = ParseDownlinkFrame(input);
        ASSERT_LE(parse.consumed, input.size());
        if (parse.status != ParseStatus::Incomplete) {
            // A verdict that used no bytes would make a caller that loops over the buffer see the
            // same input forever.
            ASSERT_GT(parse.consumed, 0U);
        }
    }
}

TEST(DownlinkStream, CutsBackToBackFramesFedInPieces) {
    Bytes stream = Command("02 00 04 03", "", LinkMode::Serial);
    const Bytes second = Command("04 00 04 02", "01 00", LinkMode::Serial);
    stream.insert(stream.end(), second.begin(), second.end());
    DownlinkStream cutter;
    std::vector<DownlinkParse> frames;
    for (std::uint8_t b : stream) {
        // One byte at a time is the hardest split. Next is drained after each byte, so a frame
        // comes out as soon as its end byte is in.
        cutter.Feed(ByteView(&b, 1));
        while (auto parse = cutter.Next())
            frames.push_back(*parse);
    }
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_EQ(frames[0].commandCode(), 0x03);
    EXPECT_EQ(frames[1].payload, Hex("01 00"));
    // Nothing may be left over after the second frame, or it would be taken for the start of a
    // third.
    EXPECT_EQ(cutter.buffered(), 0U);
}

TEST(DownlinkStream, GarbageIsReportedThenTheFrameFound) {
    DownlinkStream cutter;
    cutter.Feed(Hex("00 11 22 59 02 00 04 03 06 47"));
    // The three stray bytes come out as one report, and the cut stops before the 59, so the second
    // call finds the frame whole.
    const auto garbage = cutter.Next();
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->status, ParseStatus::BadStart);
    EXPECT_EQ(garbage->raw, Hex("00 11 22"));
    const auto frame = cutter.Next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->status, ParseStatus::Command);
    EXPECT_FALSE(cutter.Next());
}

TEST(DownlinkStream, FlushReportsAnUnfinishedFrame) {
    DownlinkStream cutter;
    cutter.Feed(Hex("59 06 00 01 01 12"));
    // A count of 6 asks for 11 bytes and only 6 are there, so the stream waits.
    EXPECT_FALSE(cutter.Next());
    const auto flushed = cutter.Flush();
    ASSERT_TRUE(flushed);
    EXPECT_EQ(flushed->status, ParseStatus::Truncated);
    EXPECT_EQ(flushed->raw, Hex("59 06 00 01 01 12"));
    EXPECT_EQ(cutter.buffered(), 0U);
    // The first flush emptied the buffer, so the same bytes are not reported twice.
    EXPECT_FALSE(cutter.Flush());
}

TEST(ParseDatagram, ADamagedDatagramGetsOneVerdict) {
    EXPECT_EQ(ParseDatagram(Hex("4E 54 55 59 02 00 04 03 06")).size(), 1U);
    EXPECT_EQ(ParseDatagram(Hex("4E 54 55 59 02 00 04 03 06"))[0].status, ParseStatus::Truncated);
    const auto garbage = ParseDatagram(Hex("01 59 02 00 04 03 06 47"));
    ASSERT_EQ(garbage.size(), 1U);
    EXPECT_EQ(garbage[0].status, ParseStatus::BadStart);
    // All 8 bytes go with the garbage, although a good frame starts at the second one. A stream
    // would have gone on to find that frame.
    EXPECT_EQ(garbage[0].consumed, 8U);
    Bytes two = Command("02 00 04 03");
    const Bytes clone = Hex("59 06 00 0B 03 00 00 00 00 0F 47");
    // Two good frames in one datagram are both delivered, and the second may lack the prefix that
    // the first one has.
    two.insert(two.end(), clone.begin(), clone.end());
    const auto frames = ParseDatagram(two);
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_TRUE(frames[0].udpPrefix);
    EXPECT_FALSE(frames[1].udpPrefix);
    EXPECT_EQ(frames[1].commandClass(), 0x0B);
}

} // namespace

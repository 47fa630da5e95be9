/*
 * Pins the byte layout of frames sent to the gateway and the text conversions that feed them. The
 * frame tests compare whole frames with hex literals, so a change in byte order, coverage of the
 * checksum or framing shows up at once. The parser tests run one table through two hex parsers
 * that differ only in how they treat an unpaired last digit. The remaining tests fix the results
 * for empty, oversized and malformed text.
 */
#include "protocol/DownlinkFrame.h"
#include "protocol/HexBytes.h"
#include "support/UdpFramed.h"

#include <gtest/gtest.h>

using namespace varno;

TEST(FrameChecksum, XorPlusOneWrapsToZero) {
    // 02 ^ 00 ^ 04 ^ 03 is 05, plus one is 06. An XOR of FF, as in the next two checks, wraps to
    // 00 because the result is one byte.
    EXPECT_EQ(FrameChecksum(Hex("02 00 04 03")), 0x06);
    EXPECT_EQ(FrameChecksum(Hex("F0 0F")), 0x00);
    EXPECT_EQ(FrameChecksum(Hex("FF")), 0x00);
}

TEST(BuildDownlinkFrame, WirelessAttributesInBothLinkModes) {
    const CommandHeader header{0x02, 0x00, 0x04, 0x03};
    // The checksum 06 comes from the four header bytes alone; the leading 59 and the closing 47
    // are left out. UDP framing puts 4E 54 55 in front and changes nothing behind it.
    EXPECT_EQ(UdpFramed(BuildDownlinkFrame(header, {})), Hex("4E 54 55 59 02 00 04 03 06 47"));
    EXPECT_EQ(BuildDownlinkFrame(header, {}), Hex("59 02 00 04 03 06 47"));
}

TEST(BuildDownlinkFrame, PayloadIsCoveredAndPrefixIsNot) {
    const CommandHeader header{0x06, 0x00, 0x01, 0x01};
    const Bytes payload = Hex("12 34 56 78");
    const Bytes udp = UdpFramed(BuildDownlinkFrame(header, payload));
    const Bytes serial = BuildDownlinkFrame(header, payload);
    // This has to stop the test on a mismatch, since the comparison below reads serial.size()
    // bytes starting at the fourth byte of udp.
    ASSERT_EQ(udp.size(), serial.size() + 3);
    EXPECT_TRUE(std::equal(serial.begin(), serial.end(), udp.begin() + 3));
    // The operands are promoted to int, so the mask is what brings the sum back to one byte. Here
    // the XOR is 0E and the checksum 0F.
    const std::uint8_t expected = ((0x06 ^ 0x00 ^ 0x01 ^ 0x01 ^ 0x12 ^ 0x34 ^ 0x56 ^ 0x78) + 1) & 0xFF;
    EXPECT_EQ(serial[serial.size() - 2], expected);
    EXPECT_EQ(serial.back(), 0x47);
}

TEST(WithPayloadLength, RewritesLittleEndianCount) {
    // The count covers the payload and the two header bytes behind it: 1030 + 2 = 1032 = 0x0408,
    // stored as 08 04. The last two header bytes stay as they were.
    const CommandHeader header = WithPayloadLength({0x00, 0x00, 0x06, 0x0B}, 1030);
    EXPECT_EQ(header, (CommandHeader{0x08, 0x04, 0x06, 0x0B}));
}

TEST(SetGatewayPortFrame, AddressAndPortLowByteFirst) {
    // The count 07 00 covers the 08, four address bytes and two port bytes. Port 3100 is 0x0C1C,
    // hence 1C 0C. This frame ends with the port, without checksum or 47.
    EXPECT_EQ(BuildSetGatewayPortFrame("192.168.1.20", "3100"),
              Hex("4E 54 4D 49 07 00 08 C0 A8 01 14 1C 0C"));
    EXPECT_EQ(BuildSetGatewayPortFrame("", ""), Hex("4E 54 4D 49 07 00 08 00 00 00 00 00 00"));
    // Numbers out of range are cut to their low bits, not refused: 300 = 0x12C leaves 2C, and
    // 70000 = 0x11170 leaves 70 11.
    EXPECT_EQ(BuildSetGatewayPortFrame("300.1.2.3", "70000"), Hex("4E 54 4D 49 07 00 08 2C 01 02 03 70 11"));
}

TEST(HexCharToNibble, DigitsLettersAndLineBreaks) {
    EXPECT_EQ(HexCharToNibble(U'0'), 0);
    EXPECT_EQ(HexCharToNibble(U'9'), 9);
    EXPECT_EQ(HexCharToNibble(U'a'), 10);
    EXPECT_EQ(HexCharToNibble(U'F'), 15);
    // Line breaks count as digits, so the table below turns "1\r\n" into 1D and a leftover 0A.
    EXPECT_EQ(HexCharToNibble(U'\r'), 13);
    EXPECT_EQ(HexCharToNibble(U'\n'), 10);
    EXPECT_EQ(HexCharToNibble(U'G'), 0xFF);
    EXPECT_EQ(HexCharToNibble(U' '), 0xFF);
    EXPECT_EQ(NibbleToHexChar(9), '9');
    EXPECT_EQ(NibbleToHexChar(10), 'A');
    EXPECT_EQ(NibbleToHexChar(15), 'F');
}

struct HexCase {
    const char* name;
    std::u32string text;
    std::vector<int> keepTail; // bytes, or {-1} for 0xFFFF
    std::vector<int> dropTail;
};

// A digit followed by a blank is a byte of its own, so "1 2" keeps 01 and 02. The drop variant
// discards an unpaired last character without judging it, which is why a lone "G" is empty there
// but invalid for the keep variant.
class HexParsers : public ::testing::TestWithParam<HexCase> {};

std::vector<int> Outcome(const HexParse& parse) {
    // No byte can equal -1, so a failed parse cannot be confused with data. Bytes gathered before
    // the failure are left out here and get their own test.
    if (!parse.valid())
        return {-1};
    return {parse.bytes.begin(), parse.bytes.end()};
}

TEST_P(HexParsers, MatchTheTable) {
    const HexCase& c = GetParam();
    EXPECT_EQ(Outcome(HexToBytesKeepTail(c.text)), c.keepTail);
    EXPECT_EQ(Outcome(HexToBytesDropTail(c.text)), c.dropTail);
}

INSTANTIATE_TEST_SUITE_P(Table, HexParsers,
                         ::testing::Values(HexCase{"SpacedPair", U"12 34", {0x12, 0x34}, {0x12, 0x34}},
                                           HexCase{"Packed", U"1234", {0x12, 0x34}, {0x12, 0x34}},
                                           HexCase{"ExtraSpaces", U"  12  34  ", {0x12, 0x34}, {0x12, 0x34}},
                                           HexCase{"LeadingSpaceThenDigits", U" 1 2", {0x01, 0x02}, {0x01}},
                                           HexCase{"OddDigits", U"123", {0x12, 0x03}, {0x12}},
                                           HexCase{"DigitSpaceDigit", U"1 2", {0x01, 0x02}, {0x01}},
                                           HexCase{"LowerCase", U"ab", {0xAB}, {0xAB}},
                                           HexCase{"InvalidSecondDigit", U"1G", {-1}, {-1}},
                                           HexCase{"LoneInvalid", U"G", {-1}, {}},
                                           HexCase{"Empty", U"", {}, {}},
                                           HexCase{"OnlySpaces", U"   ", {}, {}},
                                           HexCase{"CarriageReturnLineFeed", U"1\r\n", {0x1D, 0x0A}, {0x1D}},
                                           HexCase{"InvalidAfterValid", U"12 3G", {-1}, {-1}}),
                         [](const ::testing::TestParamInfo<HexCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(HexParsers, BytesBeforeAnInvalidCharacterStay) {
    const HexParse parse = HexToBytesKeepTail(U"12 34 ZZ");
    EXPECT_FALSE(parse.valid());
    EXPECT_EQ(parse.count, kHexInvalid);
    EXPECT_EQ(parse.bytes, Hex("12 34"));
}

// 70000 does not fit in 16 bits, where it would read as 4464, so the count has to be wider than
// that.
TEST(HexParsers, LongTextNeverOverrunsAndCountsEveryByte) {
    std::u32string text;
    for (int i = 0; i < 70000; ++i)
        text += U"A5";
    const HexParse parse = HexToBytesKeepTail(text);
    EXPECT_EQ(parse.count, 70000u);
    EXPECT_EQ(parse.bytes.back(), 0xA5);
}

TEST(BytesToHexText, TwoUpperDigitsAndABlankPerByte) {
    // The blank follows the last byte too.
    EXPECT_EQ(BytesToHexText(Hex("00 0A FF")), "00 0A FF ");
    EXPECT_EQ(BytesToHexText({}), "");
}

TEST(LeadingDecimal, ReadsLikeTheFieldsDo) {
    EXPECT_EQ(LeadingDecimal(U"3100"), 3100);
    EXPECT_EQ(LeadingDecimal(U"  42abc"), 42);
    // Text without leading digits gives 0, so a caller cannot tell it from a real zero.
    EXPECT_EQ(LeadingDecimal(U"abc"), 0);
    EXPECT_EQ(LeadingDecimal(U"-5"), -5);
    EXPECT_EQ(LeadingDecimal(U""), 0);
}

#include "protocol/capture/PcapngFormat.h"

#include "protocol/HexBytes.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::capture;

namespace {

std::uint32_t Le32At(const Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

} // namespace

// A record is padded to whole words, and its length stands at both ends.
TEST(PcapngFormat, EnhancedPacketBlockIsPaddedAndFramedByItsLength) {
    const Bytes block = EnhancedPacketBlock(1, 0x0000000123456789ULL, Hex("01 02 03 04 05"));
    ASSERT_EQ(block.size(), 40u);
    EXPECT_EQ(Le32At(block, 0), 6u);
    EXPECT_EQ(Le32At(block, 4), 40u);
    EXPECT_EQ(Le32At(block, 36), 40u);
    EXPECT_EQ(Le32At(block, 8), 1u);           // interface
    EXPECT_EQ(Le32At(block, 12), 0x01u);       // time, high word
    EXPECT_EQ(Le32At(block, 16), 0x23456789u); // time, low word
    EXPECT_EQ(Le32At(block, 20), 5u);
    EXPECT_EQ(Bytes(block.begin() + 28, block.begin() + 36), Hex("01 02 03 04 05 00 00 00"));
}

// The textbook header 192.168.0.1 -> 192.168.0.199, 115 bytes, has the checksum B8 61.
TEST(PcapngFormat, Ipv4HeaderCarriesItsChecksumAndTheUdpPorts) {
    const Bytes payload(115 - 28, 0xAA);
    const Bytes packet = Ipv4UdpPacket({{192, 168, 0, 1}, 3100}, {{192, 168, 0, 199}, 5123}, payload);
    ASSERT_EQ(packet.size(), 115u);
    EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 28),
              Hex("45 00 00 73 00 00 40 00 40 11 B8 61 C0 A8 00 01 C0 A8 00 C7 0C 1C 14 03 00 5F 00 00"));
}

// The dissector is named, padded to a word, and the direction follows it.
TEST(PcapngFormat, ExportedPduNamesTheDissectorAndTheDirection) {
    EXPECT_EQ(ExportedPdu(Direction::Received, Hex("ED")),
              Hex("00 0C 00 08 76 61 72 6E 6F 00 00 00 00 23 00 04 00 00 00 01 00 00 00 00 ED"));
    const Bytes sent = ExportedPdu(Direction::Sent, Hex("59"));
    EXPECT_EQ(sent[19], 0x00);
}

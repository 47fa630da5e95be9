#include "protocol/replay/CaptureReader.h"

#include "protocol/HexBytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace varno;
using namespace varno::capture;
using namespace varno::replay;

namespace {

const Endpoint kConsole{{127, 0, 0, 1}, 3100};
const Endpoint kGateway{{127, 0, 0, 1}, 3101};
const Bytes kQuery = Hex("4E 54 55 59 02 00 04 09 10 47");
const Bytes kAnswer = Hex("ED 14 E1 86 3A 6B 60 4F 57 56 47 57");

void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// What the console's own capture of a short exchange holds: a query and its answer over UDP,
// then the same over the serial line.
Bytes ConsoleCapture() {
    Bytes file = CaptureFileHeader();
    Append(file, UdpRecord(1'000'000, kConsole, kGateway, kQuery));
    Append(file, UdpRecord(1'000'250, kGateway, kConsole, kAnswer));
    Append(file, SerialRecord(2'000'000, Direction::Sent, Hex("59 02 00 04 09 10 47")));
    Append(file, SerialRecord(2'000'900, Direction::Received, kAnswer));
    return file;
}

std::vector<RecordedFrame> ReadAll(CaptureReader& reader, const Bytes& file, std::size_t piece = 1 << 20) {
    std::vector<RecordedFrame> frames;
    for (std::size_t at = 0; at < file.size(); at += piece) {
        const std::size_t n = std::min(piece, file.size() - at);
        reader.Feed(ByteView(file).subspan(at, n));
        while (auto frame = reader.Next())
            frames.push_back(std::move(*frame));
    }
    reader.Finish();
    return frames;
}

std::vector<RecordedFrame> ReadAll(const Bytes& file, std::size_t piece = 1 << 20) {
    CaptureReader reader;
    return ReadAll(reader, file, piece);
}

// An interface description with a time resolution option (9: if_tsresol).
Bytes InterfaceWithResolution(std::uint16_t linkType, std::uint8_t resolution) {
    Bytes body{static_cast<std::uint8_t>(linkType & 0xFF),
               static_cast<std::uint8_t>(linkType >> 8),
               0,
               0,
               0,
               0,
               0,
               0,
               9,
               0,
               1,
               0,
               resolution,
               0,
               0,
               0,
               0,
               0,
               0,
               0};
    Bytes block{1, 0, 0, 0};
    const auto total = static_cast<std::uint8_t>(12 + body.size());
    Append(block, {total, 0, 0, 0});
    Append(block, body);
    Append(block, {total, 0, 0, 0});
    return block;
}

Bytes Ethernet(const Bytes& ipPacket, std::uint16_t etherType = 0x0800) {
    Bytes frame(12, 0);
    frame.push_back(static_cast<std::uint8_t>(etherType >> 8));
    frame.push_back(static_cast<std::uint8_t>(etherType & 0xFF));
    Append(frame, ipPacket);
    return frame;
}

// A loopback capture as tshark -i lo writes it: Ethernet frames, nanosecond times.
Bytes LoopbackCapture() {
    Bytes file = SectionHeaderBlock();
    Append(file, InterfaceWithResolution(1, 9));
    Append(file,
           EnhancedPacketBlock(0, 1'500'000'123'456ULL, Ethernet(Ipv4UdpPacket(kConsole, kGateway, kQuery))));
    Append(file, EnhancedPacketBlock(0, 1'500'001'000'000ULL,
                                     Ethernet(Ipv4UdpPacket(kGateway, kConsole, kAnswer))));
    return file;
}

TEST(CaptureReader, TheConsolesOwnCaptureComesBackAsRecordedWhateverThePieces) {
    const Bytes file = ConsoleCapture();
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}, file.size()}) {
        SCOPED_TRACE(piece);
        CaptureReader reader;
        const std::vector<RecordedFrame> frames = ReadAll(reader, file, piece);
        ASSERT_EQ(frames.size(), 4u);
        EXPECT_FALSE(reader.stopped());
        EXPECT_EQ(frames[0].link, RecordedLink::Udp);
        EXPECT_EQ(frames[0].direction, Direction::Sent);
        EXPECT_EQ(frames[0].to.port, 3101);
        EXPECT_EQ(frames[0].bytes, kQuery);
        EXPECT_EQ(frames[0].microseconds, 1'000'000u);
        EXPECT_EQ(frames[1].direction, Direction::Received);
        EXPECT_EQ(frames[1].from.port, 3101);
        EXPECT_EQ(frames[1].bytes, kAnswer);
        EXPECT_EQ(frames[2].link, RecordedLink::Serial);
        EXPECT_EQ(frames[2].direction, Direction::Sent);
        EXPECT_EQ(frames[2].bytes, Hex("59 02 00 04 09 10 47"));
        EXPECT_EQ(frames[3].direction, Direction::Received);
        EXPECT_EQ(frames[3].microseconds, 2'000'900u);
        EXPECT_EQ(reader.consumed(), file.size());
    }
}

TEST(CaptureReader, ALoopbackCaptureInNanosecondsIsUnwrappedAndTimedInMicroseconds) {
    const std::vector<RecordedFrame> frames = ReadAll(LoopbackCapture(), 5);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].microseconds, 1'500'000'123u);
    EXPECT_EQ(frames[0].direction, Direction::Sent);
    EXPECT_EQ(frames[0].bytes, kQuery);
    EXPECT_EQ(frames[1].microseconds, 1'500'001'000u);
    EXPECT_EQ(frames[1].direction, Direction::Received);
}

TEST(CaptureReader, AClassicPcapFileIsReadInEitherByteOrder) {
    const Bytes packet = Ethernet(Ipv4UdpPacket(kGateway, kConsole, kAnswer));
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        const auto u32 = [&](std::uint32_t v) {
            Bytes b{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                    static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
            if (bigEndian)
                std::reverse(b.begin(), b.end());
            return b;
        };
        Bytes file = u32(0xA1B2C3D4);
        Append(file, bigEndian ? Bytes{0, 2, 0, 4} : Bytes{2, 0, 4, 0});
        Append(file, u32(0));
        Append(file, u32(0));
        Append(file, u32(65535));
        Append(file, u32(1));
        Append(file, u32(1700));
        Append(file, u32(250));
        Append(file, u32(static_cast<std::uint32_t>(packet.size())));
        Append(file, u32(static_cast<std::uint32_t>(packet.size())));
        Append(file, packet);
        const std::vector<RecordedFrame> frames = ReadAll(file, 3);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].microseconds, 1'700'000'250u);
        EXPECT_EQ(frames[0].bytes, kAnswer);
    }
}

TEST(CaptureReader, ACutFileKeepsWhatCameBeforeAndSaysWhereItEnded) {
    const Bytes whole = ConsoleCapture();
    const Bytes lastRecord = SerialRecord(2'000'900, Direction::Received, kAnswer);
    const Bytes cut(whole.begin(), whole.end() - 5);
    CaptureReader reader;
    const std::vector<RecordedFrame> frames = ReadAll(reader, cut, 100);
    EXPECT_EQ(frames.size(), 3u);
    ASSERT_TRUE(reader.stopped());
    EXPECT_EQ(reader.stopped()->offset, whole.size() - lastRecord.size());
    EXPECT_EQ(reader.stopped()->reason, "文件在记录中间结束");
}

TEST(CaptureReader, ADamagedBlockStopsReadingAtItsOffset) {
    struct Case {
        const char* name;
        std::size_t at; // offset into the third record (the serial query)
        std::uint8_t value;
        const char* reason;
    };
    const Bytes whole = ConsoleCapture();
    const std::size_t third = CaptureFileHeader().size() + UdpRecord(0, kConsole, kGateway, kQuery).size() +
                              UdpRecord(0, kGateway, kConsole, kAnswer).size();
    const std::size_t recordSize = SerialRecord(0, Direction::Sent, Hex("59 02 00 04 09 10 47")).size();
    for (const Case& c : {Case{"length not whole words", 4, 0x31, "块长度无效"},
                          Case{"length beyond reason", 7, 0x7F, "块长度无效"},
                          Case{"trailing length differs", recordSize - 4,
                               static_cast<std::uint8_t>(recordSize + 4), "块首尾长度不一致"}}) {
        SCOPED_TRACE(c.name);
        Bytes damaged = whole;
        damaged[third + c.at] = c.value;
        CaptureReader reader;
        EXPECT_EQ(ReadAll(reader, damaged).size(), 2u);
        ASSERT_TRUE(reader.stopped());
        EXPECT_EQ(reader.stopped()->offset, third);
        EXPECT_EQ(reader.stopped()->reason, c.reason);
    }
}

TEST(CaptureReader, ForeignPacketsAndUnknownLinkTypesAreSkippedAndCounted) {
    Bytes file = SectionHeaderBlock();
    Append(file, InterfaceDescriptionBlock(1));   // Ethernet
    Append(file, InterfaceDescriptionBlock(147)); // a user link type nobody here knows
    Append(file, InterfaceDescriptionBlock(252));
    Bytes tcp = Ipv4UdpPacket(kConsole, kGateway, kQuery);
    tcp[9] = 6;
    Bytes ipv6(40, 0);
    ipv6[0] = 0x60;
    Append(file, EnhancedPacketBlock(0, 1, Ethernet(tcp)));
    Append(file, EnhancedPacketBlock(0, 2, Ethernet(ipv6, 0x86DD)));
    Append(file, EnhancedPacketBlock(1, 3, kAnswer));
    Bytes otherPdu{0, 12, 0, 4, 'd', 'n', 's', 0, 0, 0, 0, 0};
    Append(otherPdu, kAnswer);
    Append(file, EnhancedPacketBlock(2, 4, otherPdu));
    Append(file, EnhancedPacketBlock(0, 5, Ethernet(Ipv4UdpPacket(kGateway, kConsole, kAnswer))));
    CaptureReader reader;
    const std::vector<RecordedFrame> frames = ReadAll(reader, file, 11);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, kAnswer);
    EXPECT_FALSE(reader.stopped());
    EXPECT_EQ(reader.skipped(SkipReason::NotUdp), 1u);
    EXPECT_EQ(reader.skipped(SkipReason::NotIpv4), 1u);
    EXPECT_EQ(reader.skipped(SkipReason::LinkType), 1u);
    EXPECT_EQ(reader.skipped(SkipReason::ForeignPdu), 1u);
    EXPECT_EQ(reader.skippedTotal(), 4u);
}

TEST(CaptureReader, AFileThatIsNoCaptureIsSaidSoAtOnce) {
    CaptureReader reader;
    EXPECT_TRUE(ReadAll(reader, Hex("31 37 3A 33 35 3A 32 39")).empty());
    ASSERT_TRUE(reader.stopped());
    EXPECT_EQ(reader.stopped()->offset, 0u);
    EXPECT_EQ(reader.stopped()->reason, "不是 pcapng 或 pcap 文件");
}

} // namespace

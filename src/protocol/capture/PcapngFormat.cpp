/*
 * Builds the bytes of a pcapng capture file in memory. CaptureFileHeader gives the start of the
 * file, and UdpRecord and SerialRecord give the records that belong after it, each wrapping its
 * bytes in a form that fits its interface's link type. Block frames each of the block bodies.
 * Block fields are little-endian, while the IPv4, UDP and PDU tag fields inside a packet are
 * big-endian, so the Le and Be helpers must not be mixed up. No state is kept between calls.
 */
#include "protocol/capture/PcapngFormat.h"

namespace varno::capture {

namespace {

// The bytes 0A 0D 0D 0A read the same in either byte order, so a reader recognizes the block
// before it knows the order.
constexpr std::uint32_t kSectionHeaderType = 0x0A0D0D0A;
// Readers learn the byte order from this value: PutLe32 stores it as 4D 3C 2B 1A, which marks the
// section as little-endian.
constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4D;
constexpr std::uint32_t kInterfaceDescriptionType = 0x00000001;
constexpr std::uint32_t kEnhancedPacketType = 0x00000006;

constexpr std::uint16_t kTagDissectorName = 12;
constexpr std::uint16_t kTagP2pDirection = 35;
constexpr std::uint16_t kTagEnd = 0;
constexpr std::uint32_t kP2pSent = 0;
constexpr std::uint32_t kP2pReceived = 1;

constexpr std::size_t kIpv4HeaderBytes = 20;
constexpr std::size_t kUdpHeaderBytes = 8;
constexpr std::uint8_t kIpProtocolUdp = 17;
constexpr std::uint8_t kDefaultTtl = 64;

void PutLe16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutLe32(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}
void PutBe16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}
void PutBe32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}
// Pads by the length of the whole buffer, so the data to align must begin at a multiple of 4
// within it.
void PadTo4(Bytes& out) {
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// Type, total length, body, total length again.
Bytes Block(std::uint32_t type, const Bytes& body) {
    Bytes block;
    // The 12 covers the type and the two length fields. The body must already be a multiple of 4
    // long, because nothing is padded here. An interface description has 8 body bytes and a total
    // of 20. The repeated length lets a reader step backwards through the file.
    const auto total = static_cast<std::uint32_t>(12 + body.size());
    PutLe32(block, type);
    PutLe32(block, total);
    block.insert(block.end(), body.begin(), body.end());
    PutLe32(block, total);
    return block;
}

// Complement of the ones' complement sum of big-endian 16-bit words. The checksum field must still
// be zero when this runs.
std::uint16_t Ipv4HeaderChecksum(const Bytes& header) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < header.size(); i += 2)
        sum += (header[i] << 8) | header[i + 1];
    // Carries are folded back into the low 16 bits: 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF.
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

} // namespace

Bytes SectionHeaderBlock() {
    Bytes body;
    PutLe32(body, kByteOrderMagic);
    PutLe16(body, 1);          // major version
    PutLe16(body, 0);          // minor version
    // With the length given as unknown, records can be appended without going back to rewrite this
    // block.
    PutLe32(body, 0xFFFFFFFF); // section length unknown (64 bits)
    PutLe32(body, 0xFFFFFFFF);
    return Block(kSectionHeaderType, body);
}

Bytes InterfaceDescriptionBlock(std::uint16_t linkType) {
    Bytes body;
    PutLe16(body, linkType);
    PutLe16(body, 0); // reserved
    // No time resolution option follows, so readers assume the format's default of microseconds.
    PutLe32(body, 0); // no snap length limit
    return Block(kInterfaceDescriptionType, body);
}

Bytes EnhancedPacketBlock(std::uint32_t interfaceId, std::uint64_t microseconds, ByteView packet) {
    Bytes body;
    PutLe32(body, interfaceId);
    // The high half goes first although each half is little-endian, so this is not a plain 64-bit
    // little-endian number: 0x500000001 is stored as 05 00 00 00 01 00 00 00.
    PutLe32(body, static_cast<std::uint32_t>(microseconds >> 32));
    PutLe32(body, static_cast<std::uint32_t>(microseconds & 0xFFFFFFFF));
    // Both lengths exclude the padding, so a reader can drop it. A 33-byte packet makes the body
    // 20 + 33 = 53 bytes, padded to 56, and the block 68.
    PutLe32(body, static_cast<std::uint32_t>(packet.size())); // captured
    PutLe32(body, static_cast<std::uint32_t>(packet.size())); // original
    body.insert(body.end(), packet.begin(), packet.end());
    PadTo4(body);
    return Block(kEnhancedPacketType, body);
}

Bytes Ipv4UdpPacket(const Endpoint& from, const Endpoint& to, ByteView payload) {
    // Both length fields are 16 bits wide, which holds for payloads up to 65535 - 20 - 8 = 65507
    // bytes. A 100-byte payload gives 108 here and 128 in the IPv4 header.
    const auto udpLength = static_cast<std::uint16_t>(kUdpHeaderBytes + payload.size());
    Bytes packet;
    packet.push_back(0x45); // version 4, 5 words
    packet.push_back(0x00);
    PutBe16(packet, static_cast<std::uint16_t>(kIpv4HeaderBytes + udpLength));
    PutBe16(packet, 0);      // identification
    PutBe16(packet, 0x4000); // don't fragment
    packet.push_back(kDefaultTtl);
    packet.push_back(kIpProtocolUdp);
    PutBe16(packet, 0); // checksum, below
    packet.insert(packet.end(), from.address.begin(), from.address.end());
    packet.insert(packet.end(), to.address.begin(), to.address.end());
    // This must run while the packet holds just the 20 header bytes: the IPv4 checksum does not
    // cover the UDP part. Bytes 10 and 11 are the zero placeholder pushed above.
    const std::uint16_t checksum = Ipv4HeaderChecksum(packet);
    packet[10] = static_cast<std::uint8_t>(checksum >> 8);
    packet[11] = static_cast<std::uint8_t>(checksum & 0xFF);
    PutBe16(packet, from.port);
    PutBe16(packet, to.port);
    PutBe16(packet, udpLength);
    PutBe16(packet, 0);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

Bytes ExportedPdu(Direction direction, ByteView bytes) {
    Bytes pdu;
    // The tag length counts the terminator and the padding: "varno" takes 5 + 1 bytes, padded to
    // 8.
    Bytes name(kDissectorName.begin(), kDissectorName.end());
    name.push_back(0);
    PadTo4(name);
    PutBe16(pdu, kTagDissectorName);
    PutBe16(pdu, static_cast<std::uint16_t>(name.size()));
    pdu.insert(pdu.end(), name.begin(), name.end());
    PutBe16(pdu, kTagP2pDirection);
    PutBe16(pdu, 4);
    PutBe32(pdu, direction == Direction::Sent ? kP2pSent : kP2pReceived);
    // The end tag tells the reader where the tags stop and the serial bytes begin.
    PutBe16(pdu, kTagEnd);
    PutBe16(pdu, 0);
    pdu.insert(pdu.end(), bytes.begin(), bytes.end());
    return pdu;
}

Bytes CaptureFileHeader() {
    Bytes header = SectionHeaderBlock();
    // A block's position in the file defines its interface id, so this order must match
    // kUdpInterface (0) and kSerialInterface (1); swapped, records would be decoded with the wrong
    // link type.
    const Bytes udp = InterfaceDescriptionBlock(kLinkTypeIpv4);
    const Bytes serial = InterfaceDescriptionBlock(kLinkTypeExportedPdu);
    header.insert(header.end(), udp.begin(), udp.end());
    header.insert(header.end(), serial.begin(), serial.end());
    return header;
}

Bytes UdpRecord(std::uint64_t microseconds, const Endpoint& from, const Endpoint& to, ByteView datagram) {
    return EnhancedPacketBlock(kUdpInterface, microseconds, Ipv4UdpPacket(from, to, datagram));
}

Bytes SerialRecord(std::uint64_t microseconds, Direction direction, ByteView bytes) {
    return EnhancedPacketBlock(kSerialInterface, microseconds, ExportedPdu(direction, bytes));
}

} // namespace varno::capture

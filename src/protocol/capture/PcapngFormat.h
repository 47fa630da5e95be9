#pragma once

#include "protocol/Bytes.h"

#include <array>
#include <cstdint>
#include <string_view>

// The pcapng capture format (little-endian, microsecond times) and the two kinds of
// record the console writes: UDP datagrams as IPv4 packets, serial bytes as exported PDUs
// that name the dissector, so Wireshark picks them up without any setting.
namespace varno::capture {

inline constexpr std::uint16_t kLinkTypeIpv4 = 228;        // raw IPv4 packets
inline constexpr std::uint16_t kLinkTypeExportedPdu = 252; // Wireshark upper PDU
inline constexpr std::string_view kDissectorName = "varno";

enum class Direction : std::uint8_t { Sent, Received };

struct Endpoint {
    std::array<std::uint8_t, 4> address{}; // in dotted order
    std::uint16_t port = 0;
};

// Section header block (no options, section length unknown).
Bytes SectionHeaderBlock();
// Interface description block, snap length unlimited; times in microseconds.
Bytes InterfaceDescriptionBlock(std::uint16_t linkType);
// Enhanced packet block of one record; microseconds since 1970.
Bytes EnhancedPacketBlock(std::uint32_t interfaceId, std::uint64_t microseconds, ByteView packet);

// IPv4 header (checksum filled in) and UDP header (checksum 0: not computed) before payload.
Bytes Ipv4UdpPacket(const Endpoint& from, const Endpoint& to, ByteView payload);
// Exported PDU tags naming the dissector and the direction, then the bytes.
Bytes ExportedPdu(Direction direction, ByteView bytes);

// Interface ids of a capture file as CaptureFile lays it out.
inline constexpr std::uint32_t kUdpInterface = 0;
inline constexpr std::uint32_t kSerialInterface = 1;

// The start of a capture file: section header and both interfaces.
Bytes CaptureFileHeader();
Bytes UdpRecord(std::uint64_t microseconds, const Endpoint& from, const Endpoint& to, ByteView datagram);
Bytes SerialRecord(std::uint64_t microseconds, Direction direction, ByteView bytes);

} // namespace varno::capture

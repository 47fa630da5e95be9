/*
 * Peels a captured packet down to the console's own bytes. UnwrapPacket picks a path by link type:
 * network captures lose their link header and go through FromIpv4, which checks IPv4 and UDP,
 * while exported PDUs are read tag by tag as serial data. Each path ends in a frame or in a Skip
 * with its reason. Time and file offset are left for the caller to fill in. Network fields are
 * big-endian, and sizes are checked before the bytes behind them are read.
 */
#include "protocol/replay/PacketLayers.h"

#include "protocol/Codes.h"

#include <algorithm>

namespace varno::replay {

namespace {

constexpr std::uint16_t kEtherIpv4 = 0x0800;
constexpr std::uint16_t kEtherVlan = 0x8100;
constexpr std::uint32_t kNullIpv4 = 2; // AF_INET
constexpr std::uint8_t kIpProtocolUdp = 17;
constexpr std::size_t kUdpHeaderBytes = 8;
constexpr std::uint16_t kPduTagEnd = 0;
constexpr std::uint16_t kPduTagDissector = 12;
constexpr std::uint16_t kPduTagDirection = 35;

std::uint16_t Be16(ByteView b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
std::uint32_t Be32(ByteView b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

Unwrapped Skip(SkipReason reason) {
    return {std::nullopt, reason};
}

// Later checks rely on earlier ones: the header sizes must hold before the UDP part is cut out,
// and the UDP length before the payload is.
Unwrapped FromIpv4(ByteView packet) {
    // A packet marked as version 6 counts as not IPv4 whatever its length; other failures here, an
    // empty packet included, count as malformed.
    if (packet.size() < 20 || packet[0] >> 4 != 4)
        return Skip(packet.empty() || packet[0] >> 4 != 6 ? SkipReason::Malformed : SkipReason::NotIpv4);
    // The low four bits count 32-bit words, so 5 means 20 bytes.
    const std::size_t headerBytes = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
    const std::size_t total = Be16(packet, 2);
    // A packet longer than its total length is accepted, since Ethernet pads short frames; the
    // padding is cut off below.
    if (headerBytes < 20 || total < headerBytes || total > packet.size())
        return Skip(SkipReason::Malformed);
    if (packet[9] != kIpProtocolUdp)
        return Skip(SkipReason::NotUdp);
    const bool moreFragments = (packet[6] & 0x20) != 0;
    const std::uint16_t fragmentOffset = Be16(packet, 6) & 0x1FFF;
    // Fragments are not reassembled. Even the first one is skipped, because its payload is
    // incomplete, and later ones have no UDP header.
    if (moreFragments || fragmentOffset != 0)
        return Skip(SkipReason::Fragment);
    const ByteView udp = packet.subspan(headerBytes, total - headerBytes);
    if (udp.size() < kUdpHeaderBytes || Be16(udp, 4) < kUdpHeaderBytes || Be16(udp, 4) > udp.size())
        return Skip(SkipReason::Malformed);
    RecordedFrame frame;
    std::copy_n(packet.begin() + 12, 4, frame.from.address.begin());
    std::copy_n(packet.begin() + 16, 4, frame.to.address.begin());
    frame.from.port = Be16(udp, 0);
    frame.to.port = Be16(udp, 2);
    const ByteView payload = udp.subspan(kUdpHeaderBytes, Be16(udp, 4) - kUdpHeaderBytes);
    frame.bytes.assign(payload.begin(), payload.end());
    // A network capture does not say which side is the console, so the direction is judged from
    // the payload.
    frame.direction = SentByConsole(payload) ? capture::Direction::Sent : capture::Direction::Received;
    // The reason is only a filler here; it counts only when there is no frame.
    return {std::move(frame), SkipReason::Malformed};
}

// An IPv4 packet after `headerBytes` of link header whose protocol field sits at `typeAt`.
Unwrapped AfterLinkHeader(ByteView packet, std::size_t headerBytes, std::size_t typeAt) {
    // In each call the protocol field lies inside the link header, so this check covers reading it
    // too.
    if (packet.size() < headerBytes)
        return Skip(SkipReason::Malformed);
    std::uint16_t type = Be16(packet, typeAt);
    // A VLAN tag puts 4 more bytes into an Ethernet header: the real type moves from 12 to 16 and
    // the IP packet from 14 to 18. Only one tag is unwrapped, so a second one ends as not IPv4.
    if (type == kEtherVlan && typeAt + 4 + 2 <= packet.size() && headerBytes == 14) {
        type = Be16(packet, typeAt + 4);
        headerBytes += 4;
    }
    if (type != kEtherIpv4)
        return Skip(SkipReason::NotIpv4);
    return FromIpv4(packet.subspan(headerBytes));
}

Unwrapped FromNull(ByteView packet) {
    if (packet.size() < 4)
        return Skip(SkipReason::Malformed);
    // The family is in the capturing machine's byte order.
    const std::uint32_t little =
        packet[0] | packet[1] << 8 | packet[2] << 16 | static_cast<std::uint32_t>(packet[3]) << 24;
    // The value 2 is accepted in either byte order, since the capture may come from another kind
    // of machine.
    if (little != kNullIpv4 && Be32(packet, 0) != kNullIpv4)
        return Skip(SkipReason::NotIpv4);
    return FromIpv4(packet.subspan(4));
}

// Walks the tags (2 bytes of tag, 2 of length, then the value) up to the end tag; what follows is
// the serial data. Without a direction tag the frame counts as received.
Unwrapped FromExportedPdu(ByteView pdu) {
    std::size_t at = 0;
    bool ours = false;
    capture::Direction direction = capture::Direction::Received;
    while (true) {
        if (at + 4 > pdu.size())
            return Skip(SkipReason::Malformed);
        const std::uint16_t tag = Be16(pdu, at);
        const std::uint16_t length = Be16(pdu, at + 2);
        at += 4;
        if (tag == kPduTagEnd)
            break;
        if (at + length > pdu.size())
            return Skip(SkipReason::Malformed);
        const ByteView value = pdu.subspan(at, length);
        if (tag == kPduTagDissector) {
            // The name may be padded with zero bytes, so it is compared only up to the first one.
            const auto end = std::find(value.begin(), value.end(), std::uint8_t{0});
            ours = std::equal(value.begin(), end, capture::kDissectorName.begin(),
                              capture::kDissectorName.end());
        } else if (tag == kPduTagDirection && length == 4) {
            direction = Be32(value, 0) == 0 ? capture::Direction::Sent : capture::Direction::Received;
        }
        // The stored length is the whole step to the next tag; unlike pcapng options, it is not
        // rounded up here.
        at += length;
    }
    // Judged only after the walk, as the dissector name may stand anywhere among the tags.
    if (!ours)
        return Skip(SkipReason::ForeignPdu);
    RecordedFrame frame;
    frame.link = RecordedLink::Serial;
    frame.direction = direction;
    frame.bytes.assign(pdu.begin() + static_cast<std::ptrdiff_t>(at), pdu.end());
    return {std::move(frame), SkipReason::Malformed};
}

} // namespace

// Must list the same link types as UnwrapPacket; a type added to only one of them would be called
// known yet skipped, or the reverse.
bool KnownLinkType(std::uint32_t linkType) {
    switch (linkType) {
    case link_type::kNull:
    case link_type::kEthernet:
    case link_type::kRaw:
    case link_type::kLinuxCooked:
    case link_type::kIpv4:
    case link_type::kExportedPdu:
    case link_type::kLinuxCooked2:
        return true;
    default:
        return false;
    }
}

Unwrapped UnwrapPacket(std::uint32_t linkType, ByteView packet) {
    switch (linkType) {
    case link_type::kNull:
        return FromNull(packet);
    case link_type::kEthernet:
        // The numbers are the length of the link header and the position of its protocol field.
        // Ethernet has two 6-byte addresses and then the type; the second Linux cooked form has
        // its protocol at the very start.
        return AfterLinkHeader(packet, 14, 12);
    case link_type::kLinuxCooked:
        return AfterLinkHeader(packet, 16, 14);
    case link_type::kLinuxCooked2:
        return AfterLinkHeader(packet, 20, 0);
    case link_type::kRaw:
    case link_type::kIpv4:
        return FromIpv4(packet);
    case link_type::kExportedPdu:
        return FromExportedPdu(packet);
    default:
        return Skip(SkipReason::LinkType);
    }
}

bool SentByConsole(ByteView datagram) {
    // The size is tested first, so a datagram shorter than the lead simply does not match.
    const auto startsWith = [&](const auto& lead) {
        return datagram.size() >= lead.size() && std::equal(lead.begin(), lead.end(), datagram.begin());
    };
    return startsWith(kUdpPrefix) || startsWith(kSetGatewayPortLead);
}

std::string_view SkipReasonText(SkipReason reason) {
    switch (reason) {
    case SkipReason::LinkType:
        return "未知链路类型";
    case SkipReason::NotIpv4:
        return "非 IPv4";
    case SkipReason::NotUdp:
        return "非 UDP";
    case SkipReason::Fragment:
        return "IP 分片";
    case SkipReason::Malformed:
        return "包格式损坏";
    case SkipReason::ForeignPdu:
        return "其他协议";
    }
    // Reached only by a value outside the enum.
    return "";
}

} // namespace varno::replay

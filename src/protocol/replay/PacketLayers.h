#pragma once

#include "protocol/replay/RecordedFrame.h"

#include <optional>
#include <string_view>

// Unwraps a captured packet down to what the console sent or received: the link layer, IPv4
// and UDP of a network capture, or the exported PDU of a serial one.
namespace varno::replay {

// Link types of the captures read back (pcap's registry numbers).
namespace link_type {
inline constexpr std::uint32_t kNull = 0;     // BSD loopback
inline constexpr std::uint32_t kEthernet = 1; // also Linux's loopback device
inline constexpr std::uint32_t kRaw = 101;    // raw IP
inline constexpr std::uint32_t kLinuxCooked = 113;
inline constexpr std::uint32_t kIpv4 = 228;
inline constexpr std::uint32_t kExportedPdu = 252;
inline constexpr std::uint32_t kLinuxCooked2 = 276;
} // namespace link_type

// Why a packet was not taken; counted by the reader.
enum class SkipReason { LinkType, NotIpv4, NotUdp, Fragment, Malformed, ForeignPdu };
inline constexpr std::size_t kSkipReasons = 6;

struct Unwrapped {
    std::optional<RecordedFrame> frame; // without time and offset
    SkipReason skipped = SkipReason::Malformed;
};

bool KnownLinkType(std::uint32_t linkType);
Unwrapped UnwrapPacket(std::uint32_t linkType, ByteView packet);

// A UDP payload the console sent: it starts with the command prefix or the set-port lead.
bool SentByConsole(ByteView datagram);

std::string_view SkipReasonText(SkipReason reason);

} // namespace varno::replay

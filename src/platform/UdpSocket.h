#pragma once

#include "platform/Waitable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace varno::platform {

// IPv4 UDP through the system's own calls (BSD sockets on Linux, Winsock on Windows).
// Addresses and ports are in host order.
enum class SocketError { None, AddressInUse, AccessDenied, Other };

struct BoundSocket {
    Waitable socket = kNoWaitable;
    std::uint16_t port = 0; // the port bound (the system's pick when 0 was asked)
    SocketError error = SocketError::None;
    std::string reason; // the system's words for the error, in UTF-8
};

struct BindOptions {
    bool broadcast = false;       // may send to 255.255.255.255
    bool destinationInfo = false; // each datagram says which address it was sent to
    int receiveBuffer = 0;        // bytes; 0 leaves the system's default
    // "Port unreachable" answers are queued for the reader (Linux: IP_RECVERR; Windows:
    // SIO_UDP_CONNRESET, a receive failing with WSAECONNRESET); unconnected, the
    // socket hears of a gateway port nothing listens on only so.
    bool reportUnreachable = false;
};

BoundSocket BindUdp(std::uint32_t address, std::uint16_t port, const BindOptions& options);
void CloseSocket(Waitable socket);
// One datagram; false when the system refused it. An earlier datagram's "port unreachable"
// that the system reports on this send sends nothing, so the datagram is sent once more.
bool SendUdp(Waitable socket, const void* data, std::size_t size, std::uint32_t address, std::uint16_t port);

struct Received {
    std::size_t size = 0;
    std::uint32_t sender = 0;
    std::uint16_t senderPort = 0;
};
// One waiting datagram without blocking; nullopt when none is waiting or the read failed.
std::optional<Received> ReceiveUdp(Waitable socket, void* buffer, std::size_t room);

// Dotted-quad text, strictly (as inet_pton reads it).
std::optional<std::uint32_t> ParseIPv4(const std::string& text);
std::string FormatIPv4(std::uint32_t address);

// The system's count of datagrams it dropped for the socket on this port; nullopt when the
// system does not say (Linux lists it in /proc/net/udp).
std::optional<std::int64_t> KernelUdpDrops(std::uint16_t port);

} // namespace varno::platform

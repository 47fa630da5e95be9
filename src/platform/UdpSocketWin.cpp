/*
 * Wraps Winsock for IPv4 UDP so that callers deal in host-order numbers and plain results. Binding
 * starts Winsock, sets the options and yields either a socket with its actual port or an error
 * kind with text. Sending, receiving and closing work on that socket and rely on the start made
 * there, while the address text functions start Winsock themselves because they can run before any
 * bind.
 */
#include "platform/UdpSocket.h"

#include "platform/WinsockStartup.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mswsock.h>

namespace varno::platform {

namespace {

sockaddr_in AddressOf(std::uint32_t address, std::uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr.s_addr = htonl(address);
    socketAddress.sin_port = htons(port);
    return socketAddress;
}

// Callers can tell apart a taken port and a forbidden one; for the rest, the system's text in
// reason carries the detail.
SocketError ErrorKind(int error) {
    switch (error) {
    case WSAEADDRINUSE:
        return SocketError::AddressInUse;
    case WSAEACCES:
        return SocketError::AccessDenied;
    default:
        return SocketError::Other;
    }
}

} // namespace

BoundSocket BindUdp(std::uint32_t address, std::uint16_t port, const BindOptions& options) {
    StartWinsock();
    BoundSocket bound;
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    // Sharing a port is refused outright, as on Linux.
    const BOOL on = TRUE;
    // This has to come before bind, which is where the claim on the port is made.
    if (s != INVALID_SOCKET)
        setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in local = AddressOf(address, port);
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // The code is fetched before closesocket, which may overwrite the thread's last error.
        const int error = WSAGetLastError();
        bound.error = ErrorKind(error);
        bound.reason = SystemErrorText(error);
        if (s != INVALID_SOCKET)
            closesocket(s);
        return bound;
    }
    // An ICMP port-unreachable for an earlier send fails the next receive (WSAECONNRESET) only
    // when asked for: the reader then names the refused destination.
    BOOL report = options.reportUnreachable ? TRUE : FALSE;
    DWORD returned = 0;
    // It is set in both cases, since Windows reports these resets unless told not to. The call is
    // not overlapped, so it needs somewhere to put the returned byte count.
    WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
    if (options.broadcast)
        setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
    const DWORD yes = 1;
    if (options.destinationInfo)
        setsockopt(s, IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char*>(&yes), sizeof yes);
    if (options.receiveBuffer > 0)
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&options.receiveBuffer),
                   sizeof options.receiveBuffer);
    int length = sizeof local;
    // When port 0 was asked for, the system's choice is known only now and is read back into
    // local.
    getsockname(s, reinterpret_cast<sockaddr*>(&local), &length);
    bound.socket = static_cast<Waitable>(s);
    bound.port = ntohs(local.sin_port);
    return bound;
}

void CloseSocket(Waitable socket) {
    // kNoWaitable has the same bits as INVALID_SOCKET, so a BoundSocket whose bind failed can be
    // passed here without effect.
    if (socket != kNoWaitable)
        closesocket(static_cast<SOCKET>(socket));
}

bool SendUdp(Waitable socket, const void* data, std::size_t size, std::uint32_t address, std::uint16_t port) {
    const sockaddr_in to = AddressOf(address, port);
    const auto sent = [&] {
        return sendto(static_cast<SOCKET>(socket), static_cast<const char*>(data), static_cast<int>(size), 0,
                      reinterpret_cast<const sockaddr*>(&to), sizeof to) != SOCKET_ERROR;
    };
    // The failed call used up the reset left by an earlier datagram, so the second can send this
    // one. It is tried once only; another error gives false at once.
    return sent() || (WSAGetLastError() == WSAECONNRESET && sent());
}

std::optional<Received> ReceiveUdp(Waitable socket, void* buffer, std::size_t room) {
    // Winsock's recvfrom has no per-call flag for not waiting, so the socket itself is switched
    // and stays non-blocking after this call.
    u_long nonBlocking = 1;
    ioctlsocket(static_cast<SOCKET>(socket), FIONBIO, &nonBlocking);
    sockaddr_in from{};
    int length = sizeof from;
    const int size = recvfrom(static_cast<SOCKET>(socket), static_cast<char*>(buffer), static_cast<int>(room),
                              0, reinterpret_cast<sockaddr*>(&from), &length);
    // Zero is a valid empty datagram. One longer than room fails with WSAEMSGSIZE and so gives
    // nullopt, where Linux returns the part that fits.
    if (size < 0)
        return std::nullopt;
    return Received{static_cast<std::size_t>(size), ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
}

std::optional<std::uint32_t> ParseIPv4(const std::string& text) {
    StartWinsock();
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}

std::string FormatIPv4(std::uint32_t address) {
    StartWinsock();
    in_addr raw{};
    raw.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &raw, text, sizeof text);
    return text;
}

// Windows keeps no per-socket count of dropped datagrams.
std::optional<std::int64_t> KernelUdpDrops(std::uint16_t) {
    return std::nullopt;
}

} // namespace varno::platform

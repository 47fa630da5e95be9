/*
 * Wraps the BSD socket calls for IPv4 UDP so that callers deal in host-order numbers and plain
 * results. Binding yields either a descriptor with its actual port or an error kind with text; the
 * other functions take that descriptor back for sending, receiving and closing. Conversion to and
 * from network order happens inside, at each system call. A separate lookup finds a port's drop
 * count in the kernel's socket table.
 */
#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace varno::platform {

namespace {

sockaddr_in AddressOf(std::uint32_t address, std::uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr.s_addr = htonl(address);
    socketAddress.sin_port = htons(port);
    return socketAddress;
}

SocketError ErrorKind(int error) {
    switch (error) {
    case EADDRINUSE:
        return SocketError::AddressInUse;
    case EACCES:
        return SocketError::AccessDenied;
    default:
        return SocketError::Other;
    }
}

} // namespace

BoundSocket BindUdp(std::uint32_t address, std::uint16_t port, const BindOptions& options) {
    BoundSocket bound;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local = AddressOf(address, port);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // errno is copied at once, since strerror and close may change it.
        const int error = errno;
        bound.error = ErrorKind(error);
        bound.reason = std::strerror(error);
        if (fd >= 0)
            close(fd);
        return bound;
    }
    const int on = 1;
    if (options.broadcast)
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (options.destinationInfo)
        setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    if (options.reportUnreachable)
        setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    // The kernel limits this to its own maximum, so the buffer can end up smaller than asked.
    if (options.receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &options.receiveBuffer, sizeof options.receiveBuffer);
    // Reading the address back replaces a requested port 0 with the one the kernel chose.
    socklen_t length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    bound.socket = fd;
    bound.port = ntohs(local.sin_port);
    return bound;
}

void CloseSocket(Waitable socket) {
    if (socket >= 0)
        close(static_cast<int>(socket));
}

bool SendUdp(Waitable socket, const void* data, std::size_t size, std::uint32_t address, std::uint16_t port) {
    const sockaddr_in to = AddressOf(address, port);
    auto sent = [&] {
        return sendto(static_cast<int>(socket), data, size, 0, reinterpret_cast<const sockaddr*>(&to),
                      sizeof to) >= 0;
    };
    // Reporting the pending refusal clears it, so the second call gets to send. It is tried once
    // only, and any other error gives false at once.
    return sent() || (errno == ECONNREFUSED && sent());
}

std::optional<Received> ReceiveUdp(Waitable socket, void* buffer, std::size_t room) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t size = recvfrom(static_cast<int>(socket), buffer, room, MSG_DONTWAIT,
                                  reinterpret_cast<sockaddr*>(&from), &length);
    // Zero is a valid empty datagram, so only negative sizes count as nothing. A datagram longer
    // than room is cut to fit, and its size is then room.
    if (size < 0)
        return std::nullopt;
    return Received{static_cast<std::size_t>(size), ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
}

std::optional<std::uint32_t> ParseIPv4(const std::string& text) {
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}

std::string FormatIPv4(std::uint32_t address) {
    in_addr raw{htonl(address)};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &raw, text, sizeof text);
    return text;
}

// Rows read "sl local_address rem_address st tx_queue:rx_queue ... drops"; the local
// address is hex "0100007F:1F90", the drops the last column.
std::optional<std::int64_t> KernelUdpDrops(std::uint16_t port) {
    std::ifstream table("/proc/net/udp");
    if (port == 0 || !table)
        return std::nullopt;
    char wanted[8];
    // The kernel prints ports as four upper-case hex digits, so 8080 gives ":1F90"; with the
    // terminator that takes six of the eight characters.
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream row(line);
        std::vector<std::string> fields;
        for (std::string field; row >> field;)
            fields.push_back(field);
        // A full row has 13 columns when split at blanks. The colon in wanted ties the match to
        // the port part, and the address before it is not compared.
        if (fields.size() < 13 || !fields[1].ends_with(wanted))
            continue;
        std::int64_t drops = 0;
        const std::string& last = fields.back();
        const auto parsed = std::from_chars(last.data(), last.data() + last.size(), drops);
        // The whole field must be a number; otherwise the search goes on with the next row.
        if (parsed.ec == std::errc() && parsed.ptr == last.data() + last.size())
            return drops;
    }
    return std::nullopt;
}

} // namespace varno::platform

#include "platform/UdpReceiver.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mswsock.h>
#include <pthread.h>

#include <cstring>
#include <vector>

namespace varno::platform {

namespace {

// The largest UDP payload over IPv4.
constexpr std::size_t kDatagramRoom = 65507;

HANDLE AsEvent(Waitable event) {
    return reinterpret_cast<HANDLE>(event);
}

// WSARecvMsg, the one call that says where a datagram was sent to, is reached by asking the
// socket for it.
LPFN_WSARECVMSG ReceiveMessageCall(SOCKET s) {
    LPFN_WSARECVMSG call = nullptr;
    GUID id = WSAID_WSARECVMSG;
    DWORD returned = 0;
    if (WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &call, sizeof call, &returned,
                 nullptr, nullptr) != 0)
        return nullptr;
    return call;
}

std::uint32_t DestinationOf(WSAMSG& message) {
    for (WSACMSGHDR* c = WSA_CMSG_FIRSTHDR(&message); c; c = WSA_CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO)
            continue;
        IN_PKTINFO info{};
        std::memcpy(&info, WSA_CMSG_DATA(c), sizeof info);
        return ntohl(info.ipi_addr.s_addr);
    }
    return 0;
}

} // namespace

UdpReceiver::UdpReceiver(Waitable socket, Sink sink, RefusedSink refused)
    : m_socket(socket), m_stop(reinterpret_cast<Waitable>(WSACreateEvent())),
      m_readable(reinterpret_cast<Waitable>(WSACreateEvent())), m_sink(std::move(sink)),
      m_refused(std::move(refused)) {
    // The socket signals the event whenever a datagram waits (and turns non-blocking).
    WSAEventSelect(static_cast<SOCKET>(m_socket), AsEvent(m_readable), FD_READ);
    m_thread = std::thread([this] { Run(); });
    pthread_setname_np(m_thread.native_handle(), "udp reader");
}

UdpReceiver::~UdpReceiver() {
    WSASetEvent(AsEvent(m_stop));
    m_thread.join();
    WSAEventSelect(static_cast<SOCKET>(m_socket), nullptr, 0);
    WSACloseEvent(AsEvent(m_readable));
    WSACloseEvent(AsEvent(m_stop));
}

void UdpReceiver::Run() {
    const HANDLE events[2] = {AsEvent(m_readable), AsEvent(m_stop)};
    for (;;) {
        const DWORD woken = WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE);
        if (woken != WSA_WAIT_EVENT_0)
            return; // the stop event, or a failed wait
        WSAResetEvent(events[0]);
        if (!ReadWaiting())
            return;
    }
}

// Winsock has no call for many datagrams at once: each wake reads one call a datagram until
// the socket is empty.
bool UdpReceiver::ReadWaiting() {
    const auto s = static_cast<SOCKET>(m_socket);
    thread_local std::vector<char> buffer(kDatagramRoom);
    static const LPFN_WSARECVMSG receiveMessage = ReceiveMessageCall(s);
    for (;;) {
        sockaddr_in from{};
        char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
        WSABUF data{static_cast<ULONG>(buffer.size()), buffer.data()};
        WSAMSG message{};
        message.name = reinterpret_cast<sockaddr*>(&from);
        message.namelen = sizeof from;
        message.lpBuffers = &data;
        message.dwBufferCount = 1;
        message.Control = WSABUF{sizeof control, control};
        DWORD size = 0;
        const bool failed =
            !receiveMessage || receiveMessage(s, &message, &size, nullptr, nullptr) == SOCKET_ERROR;
        if (failed) {
            const int error = receiveMessage ? WSAGetLastError() : WSAEOPNOTSUPP;
            // A port-unreachable answer to an earlier send is no failure of this socket; the
            // sender's place holds the destination refused.
            if (error == WSAECONNRESET) {
                if (m_refused && from.sin_port != 0)
                    m_refused(ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
                continue;
            }
            return error == WSAEWOULDBLOCK;
        }
        Datagram datagram;
        datagram.data = buffer.data();
        datagram.size = size;
        datagram.sender = ntohl(from.sin_addr.s_addr);
        datagram.senderPort = ntohs(from.sin_port);
        datagram.destination = DestinationOf(message);
        m_sink(datagram);
    }
}

} // namespace varno::platform

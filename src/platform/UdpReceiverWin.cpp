#include "platform/UdpReceiver.h"

#include <winsock2.h>

#include <pthread.h>

#include <vector>

namespace varno::platform {

namespace {

// The largest UDP payload over IPv4.
constexpr std::size_t kDatagramRoom = 65507;

HANDLE AsEvent(Waitable event) {
    return reinterpret_cast<HANDLE>(event);
}

} // namespace

UdpReceiver::UdpReceiver(Waitable socket, Sink sink)
    : m_socket(socket), m_stop(reinterpret_cast<Waitable>(WSACreateEvent())),
      m_readable(reinterpret_cast<Waitable>(WSACreateEvent())), m_sink(std::move(sink)) {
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
    thread_local std::vector<char> buffer(kDatagramRoom);
    for (;;) {
        sockaddr_in from{};
        int length = sizeof from;
        const int size =
            recvfrom(static_cast<SOCKET>(m_socket), buffer.data(), static_cast<int>(buffer.size()), 0,
                     reinterpret_cast<sockaddr*>(&from), &length);
        if (size < 0) {
            const int error = WSAGetLastError();
            // A port-unreachable answer to an earlier send is no failure of this socket.
            if (error == WSAECONNRESET)
                continue;
            return error == WSAEWOULDBLOCK;
        }
        Datagram datagram;
        datagram.data = buffer.data();
        datagram.size = static_cast<std::size_t>(size);
        datagram.sender = ntohl(from.sin_addr.s_addr);
        datagram.senderPort = ntohs(from.sin_port);
        m_sink(datagram);
    }
}

} // namespace varno::platform

#include "platform/UdpReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace varno::platform {

namespace {

// The largest UDP payload over IPv4.
constexpr std::size_t kDatagramRoom = 65507;

std::uint32_t DestinationOf(msghdr& header) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO)
            continue;
        in_pktinfo info{};
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        return ntohl(info.ipi_addr.s_addr);
    }
    return 0;
}

} // namespace

UdpReceiver::UdpReceiver(Waitable socket, Sink sink)
    : m_socket(socket), m_stop(eventfd(0, EFD_CLOEXEC)), m_sink(std::move(sink)),
      m_thread([this] { Run(); }) {
    // Named for what it does; a new thread would take its maker's name.
    pthread_setname_np(m_thread.native_handle(), "udp reader");
}

UdpReceiver::~UdpReceiver() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(static_cast<int>(m_stop), &one, sizeof one);
    m_thread.join();
    close(static_cast<int>(m_stop));
}

void UdpReceiver::Run() {
    std::array<pollfd, 2> watched{pollfd{static_cast<int>(m_socket), POLLIN, 0},
                                  pollfd{static_cast<int>(m_stop), POLLIN, 0}};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[1].revents != 0)
            return;
        if (!ReadWaiting())
            return;
    }
}

bool UdpReceiver::ReadWaiting() {
    static constexpr std::size_t kControlRoom = CMSG_SPACE(sizeof(in_pktinfo));
    thread_local std::vector<char> buffers(kBatch * kDatagramRoom);
    thread_local std::vector<char> controls(kBatch * kControlRoom);
    std::array<mmsghdr, kBatch> messages{};
    std::array<iovec, kBatch> vectors{};
    std::array<sockaddr_in, kBatch> senders{};
    for (;;) {
        for (int i = 0; i < kBatch; ++i) {
            vectors[i] = {buffers.data() + i * kDatagramRoom, kDatagramRoom};
            msghdr& header = messages[i].msg_hdr;
            header = {};
            header.msg_name = &senders[i];
            header.msg_namelen = sizeof(sockaddr_in);
            header.msg_iov = &vectors[i];
            header.msg_iovlen = 1;
            header.msg_control = controls.data() + i * kControlRoom;
            header.msg_controllen = kControlRoom;
        }
        const int count =
            recvmmsg(static_cast<int>(m_socket), messages.data(), kBatch, MSG_DONTWAIT, nullptr);
        if (count < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        for (int i = 0; i < count; ++i) {
            Datagram datagram;
            datagram.data = buffers.data() + i * kDatagramRoom;
            datagram.size = messages[i].msg_len;
            datagram.sender = ntohl(senders[i].sin_addr.s_addr);
            datagram.senderPort = ntohs(senders[i].sin_port);
            datagram.destination = DestinationOf(messages[i].msg_hdr);
            m_sink(datagram);
        }
        if (count < kBatch)
            return true;
    }
}

} // namespace varno::platform

/*
 * Drains a UDP socket on a background thread that sleeps in poll() until the socket or an eventfd
 * has something to report. Each wake first empties the socket's error queue, passing on refused
 * destinations, then takes datagrams in batches and hands them one by one to the sink on that same
 * thread. The destructor makes the eventfd readable and joins, so the thread has ended before the
 * descriptor closes.
 */
#include "platform/UdpReceiver.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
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

// The address comes in an IP_PKTINFO control message, which the kernel attaches only when the
// socket has that option set; without it the answer is 0.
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

// m_thread is declared last and so initialised last: Run starts with m_stop and both sinks already
// in place.
UdpReceiver::UdpReceiver(Waitable socket, Sink sink, RefusedSink refused)
    : m_socket(socket), m_stop(eventfd(0, EFD_CLOEXEC)), m_sink(std::move(sink)), m_refused(std::move(refused)),
      m_thread([this] { Run(); }) {
    // Named for what it does; a new thread would take its maker's name.
    pthread_setname_np(m_thread.native_handle(), "udp reader");
}

UdpReceiver::~UdpReceiver() {
    // An eventfd takes eight-byte writes. The count is never read back, so it stays readable and
    // the next poll sees it even if the thread was busy reading.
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
        // Stop is looked at before the socket, so datagrams still queued at that moment are left
        // unread.
        if (watched[1].revents != 0)
            return;
        // A queued error keeps the socket polling as ready until it is read.
        if ((watched[0].revents & POLLERR) != 0)
            ReadErrors();
        if (!ReadWaiting())
            return;
    }
}

bool UdpReceiver::ReadWaiting() {
    static constexpr std::size_t kControlRoom = CMSG_SPACE(sizeof(in_pktinfo));
    // 64 rooms of 65507 bytes come to about 4 MB, too much for a stack; they are allocated once
    // and reused on later wakes.
    thread_local std::vector<char> buffers(kBatch * kDatagramRoom);
    thread_local std::vector<char> controls(kBatch * kControlRoom);
    std::array<mmsghdr, kBatch> messages{};
    std::array<iovec, kBatch> vectors{};
    std::array<sockaddr_in, kBatch> senders{};
    for (;;) {
        // Every header is filled anew for each round, because recvmmsg overwrites the name and
        // control lengths with what it used, and the next round would get less room.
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
        // ECONNREFUSED is an earlier datagram's "port unreachable", not the socket's end.
        if (count < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNREFUSED;
        for (int i = 0; i < count; ++i) {
            Datagram datagram;
            datagram.data = buffers.data() + i * kDatagramRoom;
            datagram.size = messages[i].msg_len;
            datagram.sender = ntohl(senders[i].sin_addr.s_addr);
            datagram.senderPort = ntohs(senders[i].sin_port);
            datagram.destination = DestinationOf(messages[i].msg_hdr);
            m_sink(datagram);
        }
        // A short batch means the queue ran empty; a full one may have left more. With 130
        // waiting, the rounds take 64, 64 and 2.
        if (count < kBatch)
            return true;
    }
}

void UdpReceiver::ReadErrors() {
    for (;;) {
        // For an error-queue read the kernel puts the original datagram's destination here, not
        // the address of the host that sent the ICMP answer.
        sockaddr_in destination{};
        std::array<char, 512> control{};
        // The queue also returns the payload that was sent; one byte of room is enough, as only
        // the address and control data are used.
        char byte = 0;
        iovec vector{&byte, sizeof byte};
        msghdr header{};
        header.msg_name = &destination;
        header.msg_namelen = sizeof destination;
        header.msg_iov = &vector;
        header.msg_iovlen = 1;
        header.msg_control = control.data();
        header.msg_controllen = control.size();
        if (recvmsg(static_cast<int>(m_socket), &header, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
            return;
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
                continue;
            sock_extended_err error{};
            std::memcpy(&error, CMSG_DATA(c), sizeof error);
            // Other queued errors, such as host unreachable, are read and dropped, which still
            // takes them off the queue.
            if (error.ee_origin == SO_EE_ORIGIN_ICMP && error.ee_type == ICMP_DEST_UNREACH &&
                error.ee_code == ICMP_PORT_UNREACH && m_refused)
                m_refused(ntohl(destination.sin_addr.s_addr), ntohs(destination.sin_port));
        }
    }
}

} // namespace varno::platform

#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <thread>

namespace varno {

// Reads a bound UDP socket on a thread of its own, many datagrams per system call, so
// neither a flood nor the system's calls take time from the window's thread. Each
// datagram goes to the sink on the reading thread.
class UdpReceiver {
public:
    struct Datagram {
        QByteArray bytes;
        std::uint32_t sender = 0; // IPv4, host order
        std::uint16_t senderPort = 0;
        std::uint32_t destination = 0; // the address it was sent to; 0 when the system did not say
    };
    using Sink = std::function<void(Datagram&&)>;
    // A datagram sent to address:port (IPv4, host order) was answered "port unreachable".
    using RefusedSink = std::function<void(std::uint32_t address, std::uint16_t port)>;

    // Starts reading fd, which stays the caller's and must outlive the receiver. With the
    // socket's IP_RECVERR on, the errors it queues go to `refused` (when given).
    UdpReceiver(int fd, Sink sink, RefusedSink refused = {});
    // Stops reading and waits for the thread.
    ~UdpReceiver();
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    // Datagrams taken per system call.
    static constexpr int kBatch = 64;

private:
    void Run();
    // Everything the socket holds now; false when it failed for good.
    bool ReadWaiting();
    // Everything its error queue holds now.
    void ReadErrors();

    int m_fd;
    int m_stop; // an eventfd: readable once the reading must end
    Sink m_sink;
    RefusedSink m_refused;
    std::thread m_thread;
};

} // namespace varno

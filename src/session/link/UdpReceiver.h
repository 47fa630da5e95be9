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

    // Starts reading fd, which stays the caller's and must outlive the receiver.
    UdpReceiver(int fd, Sink sink);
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

    int m_fd;
    int m_stop; // an eventfd: readable once the reading must end
    Sink m_sink;
    std::thread m_thread;
};

} // namespace varno

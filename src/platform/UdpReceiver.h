#pragma once

#include "platform/Waitable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

namespace varno::platform {

// Reads a bound UDP socket on a thread of its own, many datagrams per wake (per system call
// on Linux), so neither a flood nor the system's calls take time from the window's thread.
// Each datagram goes to the sink on the reading thread; its bytes last only for the call.
class UdpReceiver {
public:
    struct Datagram {
        const char* data = nullptr;
        std::size_t size = 0;
        std::uint32_t sender = 0; // IPv4, host order
        std::uint16_t senderPort = 0;
        std::uint32_t destination = 0; // the address it was sent to; 0 when the system did not say
    };
    using Sink = std::function<void(const Datagram&)>;
    // A datagram sent to address:port (IPv4, host order) was answered "port unreachable".
    using RefusedSink = std::function<void(std::uint32_t address, std::uint16_t port)>;

    // Starts reading socket, which stays the caller's and must outlive the receiver. With the
    // socket bound to report unreachable ports, those answers go to `refused` (when given).
    UdpReceiver(Waitable socket, Sink sink, RefusedSink refused = {});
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

    Waitable m_socket;
    Waitable
        m_stop; // readable (Linux: an eventfd) or signalled (Windows: an event) once the reading must end
    Waitable m_readable = kNoWaitable; // Windows: the event the socket signals
    Sink m_sink;
    RefusedSink m_refused;
    std::thread m_thread;
};

} // namespace varno::platform

#pragma once
// The far end of the console's link, on a thread of its own: it keeps the moment (steady
// clock, as NowNs) each copy of one expected frame had wholly arrived. Until a frame is
// expected it keeps what came, so a driver can learn the frame from one press.
#include "support/StampedTraffic.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bench {

class WirePeer {
public:
    WirePeer() = default;
    virtual ~WirePeer() = default;
    WirePeer(const WirePeer&) = delete;
    WirePeer& operator=(const WirePeer&) = delete;

    // What came since the last call, while no frame is expected.
    QByteArray TakeReceived() {
        const std::lock_guard lock(m_lock);
        return std::exchange(m_received, {});
    }
    void Expect(const QByteArray& frame) {
        const std::lock_guard lock(m_lock);
        m_frame = frame;
        m_tail.clear();
    }
    std::size_t arrivals() const {
        const std::lock_guard lock(m_lock);
        return m_arrivedNs.size();
    }
    qint64 ArrivalNs(std::size_t index) const {
        const std::lock_guard lock(m_lock);
        return m_arrivedNs[index];
    }

protected:
    // Runs `readOnce` (which waits at most kWaitMs) until stopped; a derived peer stops it
    // before its own parts go.
    template <class ReadOnce> void Start(ReadOnce readOnce) {
        m_thread = std::thread([this, readOnce] {
            while (!m_stop)
                readOnce();
        });
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // A datagram is a whole; a line's pieces continue one another.
    void Received(const char* data, qsizetype size, qint64 atNs, bool whole) {
        const std::lock_guard lock(m_lock);
        if (m_frame.isEmpty()) {
            m_received.append(data, size);
            return;
        }
        if (whole)
            m_tail.clear();
        m_tail.append(data, size);
        for (qsizetype at = m_tail.indexOf(m_frame); at >= 0; at = m_tail.indexOf(m_frame)) {
            m_arrivedNs.push_back(atNs);
            m_tail.remove(0, at + m_frame.size());
        }
        if (m_tail.size() >= m_frame.size())
            m_tail = m_tail.right(m_frame.size() - 1);
    }

    static constexpr int kWaitMs = 20;

private:
    mutable std::mutex m_lock;
    QByteArray m_received;
    QByteArray m_frame;
    QByteArray m_tail;
    std::vector<qint64> m_arrivedNs;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A UDP socket on 127.0.0.1 that the console sends to.
class UdpPeer : public WirePeer {
public:
    UdpPeer() : m_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        socklen_t length = sizeof at;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&at), &length);
        m_port = ntohs(at.sin_port);
        Start([this] { ReadOnce(); });
    }
    ~UdpPeer() override {
        Stop();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    void ReadOnce() {
        pollfd waiting{m_fd, POLLIN, 0};
        if (::poll(&waiting, 1, kWaitMs) <= 0)
            return;
        const ssize_t n = ::recv(m_fd, m_buffer.data(), m_buffer.size(), 0);
        const qint64 at = NowNs();
        if (n > 0)
            Received(m_buffer.data(), n, at, true);
    }

    int m_fd;
    quint16 m_port = 0;
    std::vector<char> m_buffer = std::vector<char>(65536);
};

// The master side of a pseudo-terminal (non-blocking), read for what the console writes.
class SerialPeer : public WirePeer {
public:
    explicit SerialPeer(int master) : m_master(master) {
        Start([this] { ReadOnce(); });
    }
    ~SerialPeer() override { Stop(); }

private:
    void ReadOnce() {
        pollfd waiting{m_master, POLLIN, 0};
        if (::poll(&waiting, 1, kWaitMs) <= 0)
            return;
        char piece[4096];
        const ssize_t n = ::read(m_master, piece, sizeof piece);
        const qint64 at = NowNs();
        if (n > 0)
            Received(piece, n, at, false);
    }

    int m_master;
};

} // namespace bench

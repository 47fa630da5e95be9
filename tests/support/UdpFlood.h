#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Datagrams to 127.0.0.1:port from a thread of their own, as fast as the system takes them:
// the nth datagram sent is datagramFor(n), until Stop() or until count were sent.
class UdpFlood {
public:
    using DatagramFor = std::function<QByteArray(qint64)>;

    UdpFlood(quint16 port, QByteArray datagram)
        : UdpFlood(port, [datagram = std::move(datagram)](qint64) { return datagram; }) {}

    UdpFlood(quint16 port, DatagramFor datagramFor, qint64 count = -1) {
        m_thread = std::thread([this, port, datagramFor = std::move(datagramFor), count] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            qint64 n = 0;
            while (!m_stop && n != count) {
                const QByteArray datagram = datagramFor(n);
                if (::sendto(fd, datagram.constData(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
                             sizeof to) == datagram.size())
                    m_sent = ++n;
            }
            ::close(fd);
            m_finished = true;
        });
    }
    ~UdpFlood() { Stop(); }
    UdpFlood(const UdpFlood&) = delete;
    UdpFlood& operator=(const UdpFlood&) = delete;

    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    qint64 sent() const { return m_sent; }
    // All count datagrams were sent (or Stop() was called).
    bool finished() const { return m_finished; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};

#pragma once
// Single-frame datagrams that carry their sequence number in the frame's last four bytes,
// so a hex echo line in the display names the datagram it came from; the sender keeps the
// time each one left.
#include "support/UplinkFrame.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

inline qint64 NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int kMarkAt = 27; // a byte no other frame of the run has there
constexpr char kMark = 0x5A;
constexpr int kSequenceAt = 28;

inline QByteArray StampedFrame(quint32 sequence) {
    QByteArray frame = UplinkFrame(5);
    frame[kMarkAt] = kMark;
    qToBigEndian(sequence, frame.data() + kSequenceAt);
    return frame;
}

inline int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    return u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
}

// The sequence number in a hex echo line ("ED 05 78 ... " three characters a byte) of a
// stamped frame, or -1 for any other line.
inline qint64 SequenceOf(const QString& line) {
    static const QString lead = QString::fromLatin1(UplinkFrame(5).left(7).toHex(' ').toUpper()) + u' ';
    if (line.size() < 96 || !line.startsWith(lead) || QStringView(line).mid(kMarkAt * 3, 2) != u"5A")
        return -1;
    qint64 sequence = 0;
    for (int at = kSequenceAt * 3; at < 96; at += 3) {
        const int high = HexDigit(line[at]);
        const int low = HexDigit(line[at + 1]);
        if (high < 0 || low < 0)
            return -1;
        sequence = sequence * 256 + high * 16 + low;
    }
    return sequence;
}

// Sends stamped frames to 127.0.0.1:port from its own thread for `seconds`, paced at
// `perSecond` or, with 0, as fast as loopback goes.
class StampedSender {
public:
    StampedSender(quint16 port, double seconds, double perSecond) {
        m_sentAtNs.reserve(static_cast<std::size_t>(seconds * (perSecond > 0 ? perSecond : 400000)));
        m_thread = std::thread([=, this] { Run(port, seconds, perSecond); });
    }
    ~StampedSender() { Join(); }
    StampedSender(const StampedSender&) = delete;
    StampedSender& operator=(const StampedSender&) = delete;

    bool done() const { return m_done; }
    void Join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    // When each datagram left, by sequence number; read after Join().
    const std::vector<qint64>& sentAtNs() const { return m_sentAtNs; }

private:
    void Run(quint16 port, double seconds, double perSecond) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const qint64 start = NowNs();
        const auto end = start + static_cast<qint64>(seconds * 1e9);
        for (quint32 sequence = 0;; ++sequence) {
            const qint64 due = perSecond > 0 ? start + static_cast<qint64>(sequence * 1e9 / perSecond) : 0;
            if (due > 0 && due > NowNs())
                std::this_thread::sleep_for(std::chrono::nanoseconds(due - NowNs()));
            const qint64 now = NowNs();
            if (now >= end)
                break;
            const QByteArray frame = StampedFrame(sequence);
            m_sentAtNs.push_back(now);
            ::sendto(fd, frame.constData(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
        ::close(fd);
        m_done = true;
    }

    std::vector<qint64> m_sentAtNs;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace bench

#include "ReportSignal.h"
#include "Runs.h"
#include "SimLog.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace varno::sim {

namespace {

// A frame whose rest has not arrived after this long is answered as broken.
constexpr std::uint64_t kQuietMs = 100;
// Frames waiting for a console that does not read; beyond this, new frames are dropped whole.
constexpr std::size_t kMaxPendingBytes = 64 * 1024;

class PtyLink {
public:
    bool Open() {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
            std::perror("openpty");
            return false;
        }
        // The simulator keeps the device side open too, so the console may open and close it freely.
        termios raw{};
        ::tcgetattr(m_slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slave, TCSANOW, &raw);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
        ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
        m_path = name;
        return true;
    }

    ~PtyLink() {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    int fd() const { return m_master; }
    const std::string& path() const { return m_path; }

    // Frames go out back to back, without any prefix. Only whole frames are queued, so a full
    // line never leaves the console's 32-byte blocks out of step (a cut frame does, on purpose).
    void Write(const std::vector<Outgoing>& frames) {
        for (const Outgoing& frame : frames) {
            if (frame.dropped) {
                LogTraffic("x>", "serial", frame.bytes, frame.note);
                continue;
            }
            if (m_pending.size() + frame.bytes.size() > kMaxPendingBytes) {
                LogTraffic("!>", "serial", frame.bytes, frame.note + " (dropped: nobody reads the line)");
                continue;
            }
            m_pending.insert(m_pending.end(), frame.bytes.begin(), frame.bytes.end());
            LogTraffic("->", "serial", frame.bytes, frame.note);
        }
        Flush();
    }

    void Flush() {
        if (m_pending.empty())
            return;
        const ssize_t written = ::write(m_master, m_pending.data(), m_pending.size());
        if (written > 0)
            m_pending.erase(m_pending.begin(), m_pending.begin() + written);
    }

    bool HasPending() const { return !m_pending.empty(); }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    Bytes m_pending;
};

} // namespace

int RunSerial(Simulator& simulator, SignalFds signalFds) {
    PtyLink link;
    if (!link.Open())
        return 1;
    std::printf("Serial device: %s\n", link.path().c_str());
    LogNote("type the device path into the console's 串口号 box and press 打开串口");
    bool consoleSeen = false; // unprompted traffic starts once the console has spoken
    std::uint64_t lastReceived = 0;
    while (true) {
        std::uint64_t now = NowMs();
        int timeout = simulator.PollTimeout(now, consoleSeen);
        if (simulator.SerialPending()) {
            const std::uint64_t quietAt = lastReceived + kQuietMs;
            const int untilQuiet = quietAt <= now ? 0 : static_cast<int>(quietAt - now);
            timeout = timeout < 0 ? untilQuiet : std::min(timeout, untilQuiet);
        }
        const short events = static_cast<short>(POLLIN | (link.HasPending() ? POLLOUT : 0));
        pollfd fds[3] = {{static_cast<int>(signalFds.stop.waitable()), POLLIN, 0},
                         {link.fd(), events, 0},
                         {static_cast<int>(signalFds.report.waitable()), POLLIN, 0}};
        if (::poll(fds, 3, timeout) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            break;
        if (fds[2].revents & POLLIN)
            ReportFaultCounts(signalFds.report, simulator.faultCounts());
        now = NowMs();
        if (fds[1].revents & POLLOUT)
            link.Flush();
        if (fds[1].revents & POLLIN) {
            std::uint8_t buffer[4096];
            const ssize_t n = ::read(link.fd(), buffer, sizeof buffer);
            if (n > 0) {
                consoleSeen = true;
                lastReceived = now;
                link.Write(simulator.OnSerialBytes(ByteView(buffer, static_cast<std::size_t>(n)), now));
            }
        }
        if (simulator.SerialPending() && now >= lastReceived + kQuietMs)
            link.Write(simulator.OnSerialQuiet(now));
        link.Write(simulator.DueAnswers(now));
        if (consoleSeen)
            link.Write(simulator.DueUnprompted(now));
    }
    return 0;
}

} // namespace varno::sim

// UDP bursts into the real window: 30 000 frames as one 32-byte datagram each (as fast as
// loopback allows, then paced at 30 000 frames/s), and 30 000 frames as 50 frames per
// 1 600-byte datagram. Every datagram also goes to a plain socket receiver on its own
// thread, so the console's count stands beside what a bare reader gets of the same burst.
//   bench_udp [--frames 30000]
#include "support/ConsoleHarness.h"
#include "support/UplinkMix.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Only a request: Linux caps SO_RCVBUF at net.core.rmem_max, so the socket may end up with less.
constexpr int kReceiveBuffer = 4 * 1024 * 1024;

sockaddr_in Loopback(quint16 port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binding to port 0 lets the kernel pick a free port, which getsockname reads back into `port`.
// The caller owns the descriptor and closes it.
int BoundSocket(quint16* port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

// Reads datagrams as fast as they come, with the buffer the console asks for.
class PlainReceiver {
public:
    PlainReceiver() {
        m_fd = BoundSocket(&m_port);
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
        // recv gives up after 50 ms without data, so the loop gets to look at m_stop again;
        // without the timeout the destructor's join could wait forever on a silent socket.
        timeval timeout{0, 50'000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        m_thread = std::thread([this] {
            // Larger than the biggest UDP payload, so no datagram is cut short and the byte count
            // stays exact.
            char buffer[65536];
            while (!m_stop) {
                const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
                if (n > 0)
                    m_bytes += n;
            }
        });
    }
    ~PlainReceiver() {
        // Stop, join, then close: the descriptor must stay open while the thread may still be in
        // recv.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }
    // Reads and zeroes in one atomic step, so bytes added by the receiver thread at that moment
    // land in this count or the next.
    long long TakeBytes() { return m_bytes.exchange(0); }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_bytes{0};
    std::thread m_thread;
};

struct Burst {
    const char* name;
    // Must not be 0, as Run divides by it; 50 makes datagrams of 50 * 32 = 1600 bytes.
    std::size_t framesPerDatagram;
    double framesPerSecond; // 0: as fast as loopback allows
};

// Keeps one window, one plain receiver and one sending socket for all bursts. The window's counter
// and log run on from burst to burst, so Run works with differences, while the plain count is
// reset each time.
class Runner {
public:
    explicit Runner(std::size_t frames) : m_frames(frames) {
        // Bound first because the window's field 1010 needs the sender's port before the click on
        // 1005 connects.
        m_sender = BoundSocket(&m_senderPort);
        quint16 consolePort = 0;
        ::close(BoundSocket(&consolePort)); // a port nobody holds
        m_consolePort = consolePort;
        m_console.show();
        bench::Pump(200);
        SetText(1008, QString::number(m_consolePort));
        SetText(1009, QStringLiteral("127.0.0.1"));
        SetText(1010, QString::number(m_senderPort));
        qobject_cast<QAbstractButton*>(m_console.control(1005))->click();
        bench::Pump(100);
    }
    ~Runner() { ::close(m_sender); }

    bool Run(const Burst& burst) {
        const long long counterBefore = bench::ReceiveCounter(m_console);
        const bench::ShownLines shownBefore = bench::CountShown(m_console);
        m_plain.TakeBytes();
        const varno::Bytes stream = bench::MixedStream(m_frames);
        // Sending has its own thread because this one must run the event loop that serves the
        // window and the latency probe.
        std::atomic<bool> done{false};
        double sendSeconds = 0;
        std::thread sender([&] {
            sendSeconds = Send(stream, burst);
            done = true;
        });
        m_probe.Start();
        bench::PumpUntil([&] { return done.load(); });
        // sendSeconds is a plain double; the join makes it fit to read here.
        sender.join();
        // Three unchanged readings after the first take at least 400 ms, which lets datagrams
        // still queued be counted on both sides.
        const long long counter = bench::WaitUntilCounterStill(m_console, 3);
        m_probe.Stop();
        const bench::ShownLines shown = bench::CountShown(m_console);
        const long long plainFrames = m_plain.TakeBytes() / 32;
        const long long consoleFrames = (counter - counterBefore) / 32;
        // Rounds down as Send does: 30 020 frames at 50 each make 600 datagrams, and the last 20
        // frames are not sent.
        const long long datagrams = static_cast<long long>(m_frames / burst.framesPerDatagram);
        const long long decoded = shown.decoded - shownBefore.decoded;
        // Taken from hexBytes because `hex` counts just the lines of exactly 32 bytes, and a
        // larger datagram may be echoed on a longer line.
        const long long echoedFrames = (shown.hexBytes - shownBefore.hexBytes) / 32;

        std::printf("UDP %s: %zu frames in %lld datagrams of %zu bytes, sent in %.3f s (%.0f frames/s)\n",
                    burst.name, m_frames, datagrams, burst.framesPerDatagram * 32, sendSeconds,
                    static_cast<double>(m_frames) / sendSeconds);
        std::printf(
            "  console received %lld frames (%.4f), hex echo %lld frames, decoded %lld of %lld datagrams\n",
            consoleFrames, static_cast<double>(consoleFrames) / static_cast<double>(m_frames), echoedFrames,
            decoded, datagrams);
        std::printf("  plain receiver got %lld frames (%.4f); console / plain = %.4f\n", plainFrames,
                    static_cast<double>(plainFrames) / static_cast<double>(m_frames),
                    plainFrames ? static_cast<double>(consoleFrames) / static_cast<double>(plainFrames)
                                : 0.0);
        if (burst.framesPerDatagram == 1)
            std::printf("  loss %lld frames (target 0 up to 30 000 frames/s) %s\n",
                        static_cast<long long>(m_frames) - consoleFrames,
                        bench::Verdict(consoleFrames == static_cast<long long>(m_frames)));
        m_probe.Print(burst.name);
        std::fflush(stdout);
        return true;
    }

private:
    void SetText(int id, const QString& text) {
        // The id must belong to a QLineEdit, otherwise the cast yields null.
        qobject_cast<QLineEdit*>(m_console.control(id))->setText(text);
    }

    double Send(const varno::Bytes& stream, const Burst& burst) {
        using Clock = std::chrono::steady_clock;
        const sockaddr_in console = Loopback(m_consolePort);
        const sockaddr_in plain = Loopback(m_plain.port());
        const std::size_t size = burst.framesPerDatagram * 32;
        const auto start = Clock::now();
        for (std::size_t offset = 0, n = 0; offset + size <= stream.size(); offset += size, ++n) {
            if (burst.framesPerSecond > 0) {
                // Due times count from the start, not from the previous send, so a late datagram
                // doesn't delay the rest: at 30 000 frames/s, number 3000 is due at 100 ms.
                const auto due =
                    start + std::chrono::duration<double>(static_cast<double>(n * burst.framesPerDatagram) /
                                                          burst.framesPerSecond);
                // Single frames are about 33 us apart, too fine for a sleep to hit dependably, so
                // the thread yields until the time comes.
                while (Clock::now() < due)
                    std::this_thread::yield();
            }
            // Each datagram goes to both receivers back to back, so they face the same load.
            for (const sockaddr_in* to : {&console, &plain})
                ::sendto(m_sender, stream.data() + offset, size, 0, reinterpret_cast<const sockaddr*>(to),
                         sizeof *to);
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    std::size_t m_frames;
    int m_sender = -1;
    quint16 m_senderPort = 0;
    quint16 m_consolePort = 0;
    PlainReceiver m_plain;
    // Built before the constructor's body runs, so a QApplication must exist before a Runner does.
    MainWindow m_console{Engine::Threading::Own};
    bench::LatencyProbe m_probe;
};

} // namespace

int main(int argc, char* argv[]) {
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    // Declared before the runner and so destroyed after it: the window's ./log stays in the
    // scratch folder for its whole life.
    bench::ScratchFolder folder;
    const auto frames = static_cast<std::size_t>(bench::Option(argc, argv, "--frames", 30000));
    Runner runner(frames);
    runner.Run({"single-frame datagrams, unpaced", 1, 0});
    runner.Run({"single-frame datagrams at 30 000 frames/s", 1, 30000});
    runner.Run({"50-frame datagrams, unpaced", 50, 0});
    return 0;
}

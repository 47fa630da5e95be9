// Datagrams of 1 401 bytes (43 frames of a busy gateway's 2 047 terminals and a cut one each), paced at 1 000
// a second, into the window for --seconds (default 20): the longest event-loop pause and when it came, the
// pauses over 250 ms, and resident memory along the way.
#include "support/ConsoleHarness.h"
#include "support/UplinkMix.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// 43 whole frames take 1 376 bytes, which leaves 25 bytes of the 44th.
constexpr int kDatagramBytes = 1401;
constexpr int kPerSecond = 1000;

// Sends seconds * kPerSecond datagrams from its own thread, then sets `done`.
void SendPaced(quint16 port, double seconds, std::atomic<bool>& done) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto start = std::chrono::steady_clock::now();
    const auto count = static_cast<long long>(seconds * kPerSecond);
    for (long long i = 0; i < count; ++i) {
        // Each deadline is counted from the common start, so a late wake-up does not add up:
        // datagram 1500 is due at 1.5 s, and overdue ones go out at once until the pace is
        // regained.
        std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000 / kPerSecond));
        // Makes 44 frames (1 408 bytes), of which the last 7 bytes are not sent. The next datagram
        // starts 44 frames on, so the cut frame is never completed.
        const varno::Bytes stream =
            bench::MixedStream(kDatagramBytes / 32 + 1, i * (kDatagramBytes / 32 + 1));
        ::sendto(fd, stream.data(), kDatagramBytes, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
    done = true;
}

} // namespace

int main(int argc, char* argv[]) {
    const double seconds = bench::Option(argc, argv, "--seconds", 20);
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("varno-bench"));
    bench::ScratchFolder folder;
    MainWindow console(Engine::Threading::Own);
    const quint16 port = bench::ConnectUdp(console);
    // A scrollback already full of short lines, as after a while of ordinary traffic.
    const int prefill = static_cast<int>(bench::Option(argc, argv, "--prefill", 0));
    // Done before the clock starts, so the fill is not part of the pauses; with the default of 0
    // the scrollback is not filled.
    for (int i = 0; i < prefill; ++i)
        console.AppendToDisplayLog(QStringLiteral("\r\nT=12345678.05  数据应答--OW-- %1").arg(i));
    bench::Pump(1500);

    QElapsedTimer clock;
    double last = 0;
    double longest = 0;
    double longestAt = 0;
    double peakMiB = 0;
    QTimer tick;
    // Qt's default coarse timers may shift their ticks, which would blur the gaps measured here.
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        // The gap runs from tick to tick and so includes the timer's normal 10 ms.
        if (now - last > 250)
            std::printf("  pause of %.0f ms ending at %.1f s\n", now - last, now / 1000);
        if (now - last > longest) {
            longest = now - last;
            longestAt = now;
        }
        last = now;
        peakMiB = std::max(peakMiB, bench::ResidentMiB());
    });
    // Started before the timer, whose slot reads it; `last` is 0, so the first gap counts from
    // here.
    clock.start();
    tick.start(10);
    std::atomic<bool> done{false};
    std::thread sender([&] { SendPaced(port, seconds, done); });
    bench::PumpUntil([&] { return done.load(); });
    sender.join();
    // The timer still runs, so pauses while the backlog is worked off are counted too.
    bench::Pump(1000);
    std::printf("%d-byte datagrams at %d/s for %.0f s: longest pause %.0f ms ending at %.1f s; peak resident "
                "%.0f MiB, at the end %.0f MiB; receive counter %lld of %lld bytes\n",
                kDatagramBytes, kPerSecond, seconds, longest, longestAt / 1000, peakMiB, bench::ResidentMiB(),
                bench::ReceiveCounter(console),
                static_cast<long long>(seconds * kPerSecond) * kDatagramBytes);
    return 0;
}

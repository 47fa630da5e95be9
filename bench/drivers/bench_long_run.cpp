// A long run, accelerated: mixed frames of 2 047 terminals, one a datagram as a gateway sends
// them (the console decodes the first frame of a datagram), paced at --rate frames a second
// (default 20 000, about 18 times a busy gateway's 1 100), into the window until --frames
// (default 3 times the records' capacity; 7 frames in 10 make a record) have been sent. Every 2 s:
// resident memory, the records held and the scrollback's lines. Memory has to level off once
// the records are at their capacity (819 200) and the scrollback at its bound: the growth from
// that point to the end (target < 8 MiB) and the slope from that point on.
//   bench_long_run [--rate 20000] [--frames 2457600]
#include "protocol/PacketRecords.h"
#include "support/EngineInnards.h"
#include "support/ConsoleHarness.h"
#include "support/UplinkMix.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void SendPaced(quint16 port, double rate, long long frames, std::atomic<bool>& done) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto start = std::chrono::steady_clock::now();
    for (long long sent = 0; sent < frames; ++sent) {
        if (sent % 64 == 0)
            std::this_thread::sleep_until(
                start + std::chrono::microseconds(static_cast<long long>(sent * 1e6 / rate)));
        const auto frame = bench::MixedFrame(static_cast<std::size_t>(sent));
        ::sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
    done = true;
}

struct Sample {
    double seconds;
    double residentMiB;
    std::size_t records;
    int lines;
};

// Least-squares slope of resident memory over time, in MiB a minute.
double SlopePerMinute(const std::vector<Sample>& samples) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        n += 1;
        sx += s.seconds;
        sy += s.residentMiB;
        sxx += s.seconds * s.seconds;
        sxy += s.seconds * s.residentMiB;
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d * 60;
}

} // namespace

int main(int argc, char* argv[]) {
    const double rate = bench::Option(argc, argv, "--rate", 20000);
    const auto frames = static_cast<long long>(
        bench::Option(argc, argv, "--frames", 3.0 * static_cast<double>(varno::PacketRecords::kCapacity)));
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("varno-bench"));
    bench::ScratchFolder folder;
    MainWindow console(Engine::Threading::Own);
    console.show();
    const quint16 port = bench::ConnectUdp(console);
    bench::Pump(1500);

    std::vector<Sample> samples;
    QElapsedTimer clock;
    const auto sample = [&] {
        const std::size_t records =
            SessionOf(console).packetRecords().Read([](const varno::PacketRecords& r) { return r.size(); });
        samples.push_back({static_cast<double>(clock.nsecsElapsed()) / 1e9, bench::ResidentMiB(), records,
                           console.displayLog().LineCount()});
        const Sample& s = samples.back();
        std::printf("  %6.0f s  %7.1f MiB  %7zu records  %7d lines\n", s.seconds, s.residentMiB, s.records,
                    s.lines);
        std::fflush(stdout);
    };
    std::printf("%lld frames at %.0f frames/s, one a datagram:\n", frames, rate);
    clock.start();
    sample();
    QTimer every;
    QObject::connect(&every, &QTimer::timeout, sample);
    every.start(2000);
    std::atomic<bool> done{false};
    std::thread sender([&] { SendPaced(port, rate, frames, done); });
    bench::PumpUntil([&] { return done.load(); });
    sender.join();
    bench::WaitUntilCounterStill(console, 5);
    every.stop();
    sample();

    const auto full = std::find_if(samples.begin(), samples.end(), [](const Sample& s) {
        return s.records >= varno::PacketRecords::kCapacity;
    });
    if (full == samples.end()) {
        std::printf("the records never reached their capacity of %zu: send more --frames\n",
                    varno::PacketRecords::kCapacity);
        return 1;
    }
    const Sample& last = samples.back();
    const double growth = last.residentMiB - full->residentMiB;
    const std::vector<Sample> sinceFull(full, samples.end());
    std::printf(
        "records full (%zu) at %.0f s with %.1f MiB resident; at the end (%.0f s) %.1f MiB: %+.1f MiB "
        "after the records were full (target < 8 MiB) %s\n",
        full->records, full->seconds, full->residentMiB, last.seconds, last.residentMiB, growth,
        bench::Verdict(growth < 8));
    std::printf("slope since then: %+.2f MiB a minute; scrollback %d lines; receive counter %lld bytes of "
                "%lld sent\n",
                SlopePerMinute(sinceFull), last.lines, bench::ReceiveCounter(console), frames * 32);
    return 0;
}

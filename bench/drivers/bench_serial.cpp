// The serial receive path at line rate: a peer thread writes mixed uplink frames into a
// pseudo-terminal at 921 600 baud (2 880 frames/s) while the real window reads the other
// end. Every frame must be decoded and shown, and the receive counter must equal the
// bytes written. A second run pauses the line 5 ms after every 100 frames. Each run also
// gives the console's CPU time per frame (the process's, less the peer thread's), and with
// --cpu-baseline-us (an earlier build's figure) its ratio to that.
//   bench_serial [--seconds 60] [--cpu-baseline-us 12.5]
#include "protocol/PacketRecords.h"
#include "support/EngineInnards.h"
#include "support/ConsoleHarness.h"
#include "support/CpuTime.h"
#include "support/UplinkMix.h"

#include <QAbstractButton>
#include <QComboBox>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr double kFramesPerSecond = 921600.0 / 10 / 32; // 8N1: ten bits a byte

struct PeerResult {
    long long bytes = 0;
    double seconds = 0;
    double cpuSeconds = 0; // the peer thread's own
};

// Writes `stream` frame by frame on the clock of the line; with pauses, the line also
// goes quiet for 5 ms after every 100 frames.
class LinePeer {
public:
    LinePeer(int master, varno::Bytes stream, bool pauses)
        : m_master(master), m_stream(std::move(stream)), m_pauses(pauses) {}

    void Run() {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const std::size_t frames = m_stream.size() / 32;
        std::size_t sent = 0;
        while (sent < frames) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            std::size_t due = DueBy(elapsed);
            due = std::min(due, frames);
            if (due > sent) {
                WriteAll(m_stream.data() + sent * 32, (due - sent) * 32);
                sent = due;
            }
            DiscardConsoleOutput();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        m_result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        m_result.cpuSeconds = bench::ThreadCpuSeconds();
        m_done = true;
    }

    bool done() const { return m_done; }
    PeerResult result() const { return m_result; }

private:
    // Frames the line has carried after `t` seconds.
    std::size_t DueBy(double t) const {
        if (!m_pauses)
            return static_cast<std::size_t>(t * kFramesPerSecond);
        const double cycle = 100 / kFramesPerSecond + 0.005;
        const auto cycles = static_cast<std::size_t>(t / cycle);
        const double within = std::min(t - static_cast<double>(cycles) * cycle, 100 / kFramesPerSecond);
        return cycles * 100 + static_cast<std::size_t>(within * kFramesPerSecond);
    }

    void WriteAll(const std::uint8_t* data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_master, data + done, size - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                m_result.bytes += n;
            } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
                return;
            } else {
                DiscardConsoleOutput();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }

    // The console's own frames ("获取当前时间") are read off so the line never clogs.
    void DiscardConsoleOutput() {
        char sink[256];
        while (::read(m_master, sink, sizeof sink) > 0) {
        }
    }

    int m_master;
    varno::Bytes m_stream;
    bool m_pauses;
    PeerResult m_result;
    std::atomic<bool> m_done{false};
};

// The target: no more than 1.1x the CPU per frame of the build before the engine thread.
void PrintCpuPerFrame(double consoleCpuSeconds, double peerCpuSeconds, long long frames, double baselineUs) {
    const double perFrameUs = consoleCpuSeconds / static_cast<double>(frames) * 1e6;
    std::printf("  CPU per frame %.2f us (the console's %.2f CPU-s over %lld frames; the peer thread's %.2f "
                "CPU-s left out)\n",
                perFrameUs, consoleCpuSeconds, frames, peerCpuSeconds);
    if (baselineUs > 0)
        std::printf("  %.2fx the baseline %.2f us (target <= 1.1x) %s\n", perFrameUs / baselineUs, baselineUs,
                    bench::Verdict(perFrameUs <= 1.1 * baselineUs));
}

bool RunOnce(double seconds, bool pauses, double baselineUs) {
    bench::ScratchFolder folder;
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::printf("openpty failed\n");
        return false;
    }
    termios raw{};
    for (int fd : {master, slave}) {
        tcgetattr(fd, &raw);
        cfmakeraw(&raw);
        tcsetattr(fd, TCSANOW, &raw);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    MainWindow console(Engine::Threading::Own);
    console.show();
    bench::Pump(200);
    qobject_cast<QComboBox*>(console.control(1050))->setEditText(QString::fromLocal8Bit(name));
    qobject_cast<QAbstractButton*>(console.control(1166))->click();
    bench::Pump(100);
    if (!console.client().connected()) {
        std::printf("the console did not open %s\n", name);
        return false;
    }

    const auto frames = static_cast<std::size_t>(seconds * kFramesPerSecond);
    LinePeer peer(master, bench::MixedStream(frames), pauses);
    bench::LatencyProbe probe;
    probe.Start();
    const double cpuBefore = bench::ProcessCpuSeconds();
    std::thread writer([&] { peer.Run(); });
    bench::PumpUntil([&] { return peer.done(); });
    writer.join();
    // Let the last batch and the last display tick through.
    const long long counter = bench::WaitUntilCounterStill(console, 4);
    const double processCpu = bench::ProcessCpuSeconds() - cpuBefore;
    probe.Stop();
    const bench::ShownLines shown = bench::CountShown(console);
    const PeerResult sent = peer.result();
    ::close(slave);
    ::close(master);

    const auto framesSent = static_cast<long long>(sent.bytes / 32);
    std::printf("serial at line rate%s, %.0f s:\n", pauses ? " with 5 ms pauses every 100 frames" : "",
                seconds);
    std::printf("  peer wrote %lld bytes = %lld frames in %.2f s (%.0f frames/s; line rate %.0f)\n",
                sent.bytes, framesSent, sent.seconds, static_cast<double>(framesSent) / sent.seconds,
                kFramesPerSecond);
    std::printf("  receive counter %lld = %.4f of the bytes written (target 1) %s\n", counter,
                static_cast<double>(counter) / static_cast<double>(sent.bytes),
                bench::Verdict(counter == sent.bytes));
    std::printf("  frames decoded and shown %lld, hex lines %lld, lost %lld (target 0) %s\n", shown.decoded,
                shown.hex, framesSent - shown.decoded,
                bench::Verdict(shown.decoded == framesSent && shown.hex == framesSent));
    std::printf("  records kept %zu\n", SessionOf(console).packetRecords().Read([](const varno::PacketRecords& records) {
        return records.size();
    }));
    probe.Print(pauses ? "the paused serial load" : "the serial load");
    PrintCpuPerFrame(processCpu - sent.cpuSeconds, sent.cpuSeconds, framesSent, baselineUs);
    std::printf("  resident memory after the run %.1f MiB\n", bench::ResidentMiB());
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    const double seconds = bench::Option(argc, argv, "--seconds", 60);
    const double baselineUs = bench::Option(argc, argv, "--cpu-baseline-us", 0);
    const bool ok = RunOnce(seconds, false, baselineUs) && RunOnce(seconds, true, baselineUs);
    return ok ? 0 : 1;
}

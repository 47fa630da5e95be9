// Press to frame on the wire: the time from just before a click on the gateway page's
// 查询版本号 to the frame's arrival at a peer on 127.0.0.1 (a UDP socket, or the master side of
// a pseudo-terminal, read on a thread of its own), with the real window and its engine on a
// thread of its own as the program runs. Phases: UDP and serial on a quiet line; serial while
// a thread writes mixed uplink frames into the line as fast as it takes them; UDP during
// floods of 32-byte datagrams from a sender thread (--flood-seconds each, one after another
// until the presses are in; only presses made while one runs count). Each press waits until
// the send gate lets the next one through (its 180 ms spacing).
//   bench_press [--samples 100] [--flood-seconds 12] [--only udp|serial]
#include "session/send/SendGate.h"
#include "support/ConsoleHarness.h"
#include "support/EngineInnards.h"
#include "support/StallingDisk.h"
#include "support/StampedTraffic.h"
#include "support/UplinkMix.h"
#include "support/WirePeer.h"
#include "widgets/ControlById.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include <fcntl.h>
#include <optional>
#include <pty.h>
#include <random>
#include <termios.h>

namespace {

constexpr int kQueryVersion = 1035;
constexpr qint64 kGiveUpNs = 5'000'000'000; // a press whose frame never came
constexpr double kP50TargetMs = 1;
constexpr double kP99TargetMs = 5;
// The day's file is a pipe read off as fast as it is written: an unpaced line fills gigabytes.
constexpr int kNeverStallsMs = 1'000'000;
constexpr std::size_t kPressesPerStream = 5;
constexpr int kOffsetMaxMs = 12; // beyond two of the engine's turns

struct Samples {
    std::vector<double> ms;
    int lost = 0;
    std::size_t taken() const { return ms.size() + static_cast<std::size_t>(lost); }
};

QAbstractButton* QueryButton(MainWindow& console) {
    const QWidget* page = console.findChild<QWidget*>(QStringLiteral("CDialog1"));
    return qobject_cast<QAbstractButton*>(varno::FindControl(*page, kQueryVersion));
}

bool GateOpen(MainWindow& console) {
    SendGate& gate = SessionOf(console).sendGate();
    return EngineOf(console).Get([&] { return !gate.busy() && !gate.spacing(); });
}

// The bytes one press puts on the wire, learnt on a quiet line; from then on the peer
// times each copy of them.
QByteArray LearnFrame(MainWindow& console, QAbstractButton* button, bench::WirePeer& peer) {
    bench::PumpUntil([&] { return GateOpen(console); });
    bench::Pump(300); // what the link sent on opening
    peer.TakeReceived();
    button->click();
    bench::Pump(300);
    const QByteArray frame = peer.TakeReceived();
    peer.Expect(frame);
    return frame;
}

// One press once the gate is open: ms from just before the click to the frame at the peer.
// A look at the gate is a call into the engine, so a press right after it would always find
// the engine at the start of a turn (up to 5 ms of received traffic under load); a user's
// press comes at any moment of it.
std::optional<double> PressOnce(MainWindow& console, QAbstractButton* button, bench::WirePeer& peer,
                                std::mt19937& offsets) {
    bench::PumpUntil([&] { return GateOpen(console); });
    bench::Pump(std::uniform_int_distribution<int>(1, kOffsetMaxMs)(offsets));
    const std::size_t before = peer.arrivals();
    const qint64 pressedAt = bench::NowNs();
    button->click();
    bench::PumpUntil([&] { return peer.arrivals() > before || bench::NowNs() - pressedAt > kGiveUpNs; });
    if (peer.arrivals() == before)
        return std::nullopt;
    return static_cast<double>(peer.ArrivalNs(before) - pressedAt) / 1e6;
}

template <class Going>
void Sample(MainWindow& console, bench::WirePeer& peer, std::size_t count, Going going, Samples& samples) {
    QAbstractButton* button = QueryButton(console);
    std::mt19937 offsets(static_cast<std::mt19937::result_type>(samples.taken()));
    while (samples.taken() < count && going()) {
        if (const std::optional<double> ms = PressOnce(console, button, peer, offsets))
            samples.ms.push_back(*ms);
        else
            ++samples.lost;
    }
}

void Report(const char* phase, const Samples& samples) {
    const double p50 = bench::Percentile(samples.ms, 0.5);
    const double p99 = bench::Percentile(samples.ms, 0.99);
    std::printf(
        "  %s, %zu presses: press to frame on the wire p50 %.3f ms (target < %.0f ms) %s, p99 %.3f ms "
        "(target < %.0f ms) %s, max %.3f ms; frames that never came %d (target 0) %s\n",
        phase, samples.ms.size(), p50, kP50TargetMs, bench::Verdict(p50 < kP50TargetMs), p99, kP99TargetMs,
        bench::Verdict(p99 < kP99TargetMs), bench::Percentile(samples.ms, 1.0), samples.lost,
        bench::Verdict(samples.lost == 0));
    std::fflush(stdout);
}

void PrintFrame(const char* link, const QByteArray& frame) {
    std::printf("%s: a press puts %lld bytes on the wire: %s\n", link, static_cast<long long>(frame.size()),
                frame.toHex(' ').toUpper().constData());
}

bool RunUdp(std::size_t count, double floodSeconds) {
    bench::ScratchFolder folder;
    const bench::StallingDisk daysFile(0, kNeverStallsMs);
    bench::UdpPeer peer;
    MainWindow console(Engine::Threading::Own);
    const quint16 port = bench::ConnectUdp(console, peer.port());
    const QByteArray frame = LearnFrame(console, QueryButton(console), peer);
    PrintFrame("UDP", frame);
    if (frame.isEmpty())
        return false;
    Samples quiet;
    Sample(
        console, peer, count, [] { return true; }, quiet);
    Report("quiet UDP", quiet);

    Samples flooded;
    long long sent = 0;
    int floods = 0;
    while (flooded.taken() < count) {
        bench::StampedSender sender(port, floodSeconds, 0);
        Sample(
            console, peer, count, [&] { return !sender.done(); }, flooded);
        sender.Join();
        sent += static_cast<long long>(sender.sentAtNs().size());
        ++floods;
    }
    const QByteArray phase = QStringLiteral("UDP during %1 flood(s) of %2 s (%3 datagrams of 32 bytes sent)")
                                 .arg(floods)
                                 .arg(floodSeconds)
                                 .arg(sent)
                                 .toUtf8();
    Report(phase.constData(), flooded);
    return true;
}

// A raw pseudo-terminal; the console opens the slave side by its name.
struct PseudoTerminal {
    PseudoTerminal() {
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        termios raw{};
        for (int fd : {master, slave}) {
            tcgetattr(fd, &raw);
            cfmakeraw(&raw);
            tcsetattr(fd, TCSANOW, &raw);
        }
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() {
        ::close(slave);
        ::close(master);
    }
    int master = -1;
    int slave = -1;
    char name[256] = {};
};

// Writes mixed uplink frames into the line as fast as it takes them until destroyed.
class UnpacedStream {
public:
    explicit UnpacedStream(int master) : m_stream(bench::MixedStream(2880)) {
        m_thread = std::thread([this, master] { Run(master); });
    }
    ~UnpacedStream() {
        m_stop = true;
        m_thread.join();
    }
    long long bytes() const { return m_bytes; }

private:
    void Run(int master) {
        std::size_t at = 0;
        while (!m_stop) {
            const ssize_t n = ::write(master, m_stream.data() + at, m_stream.size() - at);
            if (n <= 0) {
                pollfd waiting{master, POLLOUT, 0};
                ::poll(&waiting, 1, 20);
                continue;
            }
            m_bytes += n;
            at = (at + static_cast<std::size_t>(n)) % m_stream.size();
        }
    }

    varno::Bytes m_stream;
    std::atomic<long long> m_bytes{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A window on a pseudo-terminal of its own, and the peer at the master side.
struct SerialBench {
    bool Open() {
        if (line.master < 0) {
            std::printf("openpty failed\n");
            return false;
        }
        console.show();
        bench::Pump(200);
        qobject_cast<QComboBox*>(console.control(1050))->setEditText(QString::fromLocal8Bit(line.name));
        qobject_cast<QAbstractButton*>(console.control(1166))->click();
        bench::Pump(100);
        if (!console.client().connected())
            std::printf("the console did not open %s\n", line.name);
        return console.client().connected();
    }

    PseudoTerminal line;
    bench::SerialPeer peer{line.master};
    MainWindow console{Engine::Threading::Own};
};

// Presses while the stream runs, a few to a window: once its 交互 table holds its 100 000
// rows, every answer no command waited for removes a row on the window's thread, which then
// falls behind the stream for good (about 3 s into it here) and no press gets through.
Samples SampleDuringStreams(std::size_t count, const QByteArray& frame, double& streamedMB, double& seconds) {
    Samples samples;
    long long written = 0;
    qint64 streaming = 0;
    while (samples.taken() < count) {
        SerialBench bench;
        if (!bench.Open())
            break;
        bench::Pump(300); // what the link sent on opening
        bench.peer.TakeReceived();
        bench.peer.Expect(frame);
        const std::size_t upTo = std::min(count, samples.taken() + kPressesPerStream);
        const qint64 start = bench::NowNs();
        const UnpacedStream stream(bench.line.master);
        Sample(
            bench.console, bench.peer, upTo, [] { return true; }, samples);
        written += stream.bytes();
        streaming += bench::NowNs() - start;
    }
    streamedMB = static_cast<double>(written) / 1e6;
    seconds = static_cast<double>(streaming) / 1e9;
    return samples;
}

bool RunSerial(std::size_t count) {
    bench::ScratchFolder folder;
    const bench::StallingDisk daysFile(0, kNeverStallsMs);
    QByteArray frame;
    {
        SerialBench bench;
        if (!bench.Open())
            return false;
        frame = LearnFrame(bench.console, QueryButton(bench.console), bench.peer);
        PrintFrame("serial", frame);
        if (frame.isEmpty())
            return false;
        Samples quiet;
        Sample(
            bench.console, bench.peer, count, [] { return true; }, quiet);
        Report("quiet serial", quiet);
    }
    double streamedMB = 0;
    double seconds = 0;
    const Samples streamed = SampleDuringStreams(count, frame, streamedMB, seconds);
    const QByteArray phase =
        QStringLiteral(
            "serial during unpaced streams, %1 presses a window (%2 MB in %3 s = %4 times line rate)")
            .arg(kPressesPerStream)
            .arg(streamedMB, 0, 'f', 1)
            .arg(seconds, 0, 'f', 1)
            .arg(streamedMB * 1e6 / seconds / (921600.0 / 10), 0, 'f', 1)
            .toUtf8();
    Report(phase.constData(), streamed);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("varno-bench"));
    const auto samples = static_cast<std::size_t>(bench::Option(argc, argv, "--samples", 100));
    const double floodSeconds = bench::Option(argc, argv, "--flood-seconds", 12);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype only = args.indexOf(QStringLiteral("--only"));
    const QString phase = only >= 0 && only + 1 < args.size() ? args[only + 1] : QString();
    bool ok = true;
    if (phase.isEmpty() || phase == QLatin1String("udp"))
        ok = RunUdp(samples, floodSeconds) && ok;
    if (phase.isEmpty() || phase == QLatin1String("serial"))
        ok = RunSerial(samples) && ok;
    return ok ? 0 : 1;
}

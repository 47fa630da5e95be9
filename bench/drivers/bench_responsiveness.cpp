// How the window holds up while datagrams come in, and how long a datagram takes to reach
// the screen: 32-byte single-frame datagrams paced at a moderate rate (default 1 000 a
// second for 5 s), then a flood of them from one sender thread as fast as loopback goes
// (default 12 s). Each phase reports the longest event-loop gap and the p99 lateness of a
// 10 ms GUI timer, and the time from a datagram leaving the sender to its line painted in
// the display log. --busy-core keeps one core spinning during each phase; --disk-stall MS
// makes the day's file a pipe whose reader stops for MS every 2 s, as a slow disk would.
//   bench_responsiveness [--seconds 12] [--rate 1000] [--paced-seconds 5] [--busy-core]
//                        [--disk-stall MS] [--only paced|flood]
#include "support/BusyCore.h"
#include "support/ConsoleHarness.h"
#include "support/PaintWitness.h"
#include "support/StallingDisk.h"
#include "support/StampedTraffic.h"
#include "widgets/DisplayLog.h"

#include <QApplication>

#include <algorithm>
#include <memory>

namespace {

constexpr int kDiskStallPeriodMs = 2000;

struct Phase {
    const char* name;
    double seconds;
    double perSecond; // 0: as fast as loopback goes
};

// Time from leaving the sender to painted, in ms, with the number of lines each figure
// stands for.
struct Latency {
    double ms;
    qint64 weight;
};

std::vector<Latency> ArrivalToPainted(const bench::StampedSender& sender,
                                      const bench::PaintWitness& witness) {
    const std::vector<qint64>& sentAt = sender.sentAtNs();
    std::vector<Latency> latencies;
    latencies.reserve(witness.shown().size());
    for (const bench::PaintWitness::Shown& shown : witness.shown()) {
        if (shown.sequence < static_cast<qint64>(sentAt.size()))
            latencies.push_back(
                {static_cast<double>(shown.atNs - sentAt[static_cast<std::size_t>(shown.sequence)]) / 1e6,
                 shown.weight});
    }
    std::sort(latencies.begin(), latencies.end(),
              [](const Latency& a, const Latency& b) { return a.ms < b.ms; });
    return latencies;
}

qint64 TotalWeight(const std::vector<Latency>& sorted) {
    qint64 total = 0;
    for (const Latency& latency : sorted)
        total += latency.weight;
    return total;
}

double WeightedPercentile(const std::vector<Latency>& sorted, double q) {
    const auto wanted = static_cast<qint64>(q * static_cast<double>(TotalWeight(sorted) - 1) + 0.5);
    qint64 seen = 0;
    for (const Latency& latency : sorted) {
        seen += latency.weight;
        if (seen > wanted)
            return latency.ms;
    }
    return sorted.empty() ? 0 : sorted.back().ms;
}

void Run(const Phase& phase, bool busyCore, int diskStallMs) {
    bench::ScratchFolder folder;
    const std::unique_ptr<bench::StallingDisk> disk =
        diskStallMs > 0 ? std::make_unique<bench::StallingDisk>(diskStallMs, kDiskStallPeriodMs) : nullptr;
    MainWindow console(Engine::Threading::Own);
    const quint16 port = bench::ConnectUdp(console);
    bench::PaintWitness witness(console.displayLog().view(), console.displayLog().store());
    bench::Pump(2 * DisplayLog::kRepaintMs); // the lines of the connection itself
    const long long counterBefore = bench::ReceiveCounter(console);
    const std::unique_ptr<bench::BusyCore> busy = busyCore ? std::make_unique<bench::BusyCore>() : nullptr;
    bench::LatencyProbe probe;
    probe.Start();
    bench::StampedSender sender(port, phase.seconds, phase.perSecond);
    bench::PumpUntil([&] { return sender.done(); });
    sender.Join();
    const long long counter = bench::WaitUntilCounterStill(console, 3); // the backlog, if any
    probe.Stop();
    bench::Pump(3 * DisplayLog::kRepaintMs); // the last repaint tick

    const auto sent = static_cast<long long>(sender.sentAtNs().size());
    const long long received = (counter - counterBefore) / 32;
    const std::vector<Latency> latencies = ArrivalToPainted(sender, witness);
    std::printf("%s%s:\n", phase.name, busyCore ? ", one core kept busy" : "");
    std::printf("  sent %lld datagrams in %.1f s (%.0f a second); the console received %lld (%.4f)\n", sent,
                phase.seconds, static_cast<double>(sent) / phase.seconds, received,
                sent ? static_cast<double>(received) / static_cast<double>(sent) : 0.0);
    probe.PrintResponsiveness(phase.name);
    std::printf(
        "  arrival to painted: p50 %.1f ms, p99 %.1f ms, max %.1f ms, read from %zu painted lines, each "
        "standing for the lines up to the next one read (the display repaints every %d ms at most; "
        "measuring took %.0f ms of GUI time)\n",
        WeightedPercentile(latencies, 0.5), WeightedPercentile(latencies, 0.99),
        WeightedPercentile(latencies, 1.0), latencies.size(), DisplayLog::kRepaintMs, witness.ownMs());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("varno-bench"));
    const double seconds = bench::Option(argc, argv, "--seconds", 12);
    const double rate = bench::Option(argc, argv, "--rate", 1000);
    const double pacedSeconds = bench::Option(argc, argv, "--paced-seconds", 5);
    const int diskStallMs = static_cast<int>(bench::Option(argc, argv, "--disk-stall", 0));
    const QStringList args = QCoreApplication::arguments();
    const bool busyCore = args.contains(QStringLiteral("--busy-core"));
    const qsizetype only = args.indexOf(QStringLiteral("--only"));
    const QString phase = only >= 0 && only + 1 < args.size() ? args[only + 1] : QString();
    if (phase.isEmpty() || phase == QLatin1String("paced")) {
        const QByteArray name =
            QStringLiteral("paced at %1 frames/s, %2 s").arg(rate).arg(pacedSeconds).toUtf8();
        Run({name.constData(), pacedSeconds, rate}, busyCore, diskStallMs);
    }
    if (phase.isEmpty() || phase == QLatin1String("flood")) {
        const QByteArray name = QStringLiteral("single-frame flood, %1 s").arg(seconds).toUtf8();
        Run({name.constData(), seconds, 0}, busyCore, diskStallMs);
    }
    return 0;
}

// The terminal overview at scale. Part 1: the overview alone fed ten minutes of traffic
// at 500 frames/s from 2 047 terminals (resident memory; target < 20 MB) and the cost of
// one refresh of table and plots. Part 2: the whole window against the simulator with
// `--terminals 2000 --rate 500`, GUI timer lateness with the overview shown (target p99
// < 50 ms) beside the same traffic with the display log shown.
#include "app/MainWindow.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "support/ConsoleHarness.h"
#include "support/ConsoleWithSimulator.h"
#include "support/UplinkMix.h"
#include "widgets/overview/TerminalOverview.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

constexpr double kMemoryTargetMiB = 20;
constexpr double kLatencyTargetMs = 50;

void OverviewAlone(long long frames) {
    std::printf("Overview alone, %lld frames of 2 047 terminals\n", frames);
    // Any shown table loads the widget style and the fonts; the window has done so long before
    // the overview exists, so they are not the overview's.
    QStandardItemModel cells(50, 5);
    for (int row = 0; row < 50; ++row)
        cells.setItem(row, 0, new QStandardItem(QStringLiteral("终端 %1").arg(row)));
    QTableView plain;
    plain.setModel(&cells);
    plain.resize(900, 700);
    plain.show();
    bench::Pump(200);
    const double before = bench::ResidentMiB();
    varno::Guarded<varno::overview::TerminalRoster> roster;
    TerminalOverview overview(roster);
    overview.resize(900, 700);
    overview.show();
    bench::Pump(200);
    const double empty = bench::ResidentMiB();
    for (long long n = 0; n < frames; ++n) {
        const auto frame = bench::MixedFrame(static_cast<std::size_t>(n));
        const varno::DecodeResult result = varno::DecodeUplinkFrame(frame, {});
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        roster.Write([&](varno::overview::TerminalRoster& kept) { kept.OnFrameReceived(result, now); });
        if (n % 5000 == 0)
            overview.Refresh();
    }
    std::vector<double> refreshMs;
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer clock;
        clock.start();
        overview.Refresh();
        QCoreApplication::processEvents(); // the repaint the refresh asked for
        refreshMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    const double after = bench::ResidentMiB();
    std::printf("  terminals %zu; roster holds %.2f MiB\n", overview.roster().rows().size(),
                static_cast<double>(overview.roster().MemoryBytes()) / (1024.0 * 1024.0));
    std::printf("  VmRSS %.1f MiB before, %.1f MiB shown empty, %.1f MiB after: overview %.1f MiB, of which "
                "%.1f MiB the empty view with the charts library (target < %.0f MB) %s\n",
                before, empty, after, after - before, empty - before, kMemoryTargetMiB,
                bench::Verdict(after - before < kMemoryTargetMiB));
    std::printf("  one refresh (table and plots, painted): p50 %.1f ms, max %.1f ms\n",
                bench::Percentile(refreshMs, 0.5), bench::Percentile(refreshMs, 1.0));
}

void Lateness(const char* what, const bench::LatencyProbe& probe) {
    const std::vector<double>& late = probe.lateness();
    const double p99 = bench::Percentile(late, 0.99);
    // When the worst tick came, counted from the start of the run.
    double at = 0, worstAt = 0, worst = -1;
    int over50 = 0;
    for (const double l : late) {
        at += bench::LatencyProbe::kPeriodMs + l;
        over50 += l > kLatencyTargetMs ? 1 : 0;
        if (l > worst) {
            worst = l;
            worstAt = at;
        }
    }
    std::printf("  %s: worst tick at %.1f s; %d ticks later than %.0f ms\n", what, worstAt / 1000, over50,
                kLatencyTargetMs);
    std::printf(
        "  %s: 10 ms timer late by p50 %.1f ms, p99 %.1f ms, max %.1f ms (%zu ticks; target p99 < %.0f "
        "ms) %s\n",
        what, bench::Percentile(late, 0.5), p99, bench::Percentile(late, 1.0), late.size(), kLatencyTargetMs,
        bench::Verdict(p99 < kLatencyTargetMs));
}

bool AgainstSimulator(int seconds) {
    std::printf("Window against the simulator, --terminals 2000 --rate 500, %d s per run\n", seconds);
    ConsoleWithSimulator console(QStringLiteral(VARNO_GATEWAY_SIM));
    if (!console.Connect(ConsoleWithSimulator::Link::Udp,
                         {"--rate", "500", "--terminals", "2000", "--probe", "5"})) {
        std::printf("  %s\n", qPrintable(console.failure()));
        return false;
    }
    MainWindow& window = console.window();
    window.resize(1400, 860);
    window.show();
    console.Click(1031, "CDialog1"); // the simulator learns the console's address
    TerminalOverview& overview = window.terminalOverview();
    auto* tabs = qobject_cast<QTabWidget*>(overview.parentWidget()->parentWidget());
    bench::Pump(3000);

    bench::LatencyProbe probe;
    for (const bool overviewShown : {false, true}) {
        tabs->setCurrentIndex(overviewShown ? 1 : 0);
        probe.Start();
        bench::Pump(seconds * 1000);
        probe.Stop();
        Lateness(overviewShown ? "overview shown" : "display log shown", probe);
    }
    std::printf("  terminals in the overview: %zu; VmRSS of the whole window %.1f MiB\n",
                overview.roster().rows().size(), bench::ResidentMiB());
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    bench::ScratchFolder scratch;
    const auto seconds = static_cast<int>(bench::Option(argc, argv, "--seconds", 60));
    const auto frames = static_cast<long long>(bench::Option(argc, argv, "--frames", 300000));
    OverviewAlone(frames);
    return AgainstSimulator(seconds) ? 0 : 1;
}

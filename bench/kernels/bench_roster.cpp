// The terminal overview's share of the receive path: one decoded frame into the roster
// (target: a small fraction of the decoder's own cost), and the work of one refresh.
#include "protocol/overview/RosterCsv.h"
#include "protocol/overview/TerminalRoster.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "support/UplinkMix.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kMixFrames = 4096;
constexpr std::int64_t kStart = 1'700'000'000'000;

std::vector<varno::DecodeResult> DecodedMix() {
    std::vector<varno::DecodeResult> results;
    for (std::size_t n = 0; n < kMixFrames; ++n) {
        const auto frame = bench::MixedFrame(n);
        results.push_back(varno::DecodeUplinkFrame(frame, {}));
    }
    return results;
}

// A roster that saw every terminal of the mix, 2 ms apart (500 frames/s).
varno::overview::TerminalRoster FullRoster(const std::vector<varno::DecodeResult>& mix) {
    varno::overview::TerminalRoster roster;
    for (std::size_t n = 0; n < 16 * kMixFrames; ++n)
        roster.OnFrameReceived(mix[n % kMixFrames], kStart + static_cast<std::int64_t>(n) * 2);
    return roster;
}

void FeedRoster(benchmark::State& state) {
    const std::vector<varno::DecodeResult> mix = DecodedMix();
    varno::overview::TerminalRoster roster;
    std::size_t n = 0;
    std::int64_t now = kStart;
    for (auto _ : state) {
        roster.OnFrameReceived(mix[n], now);
        n = (n + 1) % kMixFrames;
        now += 2;
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["terminals"] = static_cast<double>(roster.rows().size());
}
BENCHMARK(FeedRoster);

// What one table and plot refresh reads: every row's flags and the traffic series.
void RefreshReads(benchmark::State& state) {
    const std::vector<varno::DecodeResult> mix = DecodedMix();
    const varno::overview::TerminalRoster roster = FullRoster(mix);
    const std::int64_t now = kStart + 16 * kMixFrames * 2;
    for (auto _ : state) {
        int silent = 0;
        for (const auto& row : roster.rows())
            silent += roster.IsSilent(row, now) ? 1 : 0;
        for (int kind = 0; kind < varno::overview::kInKinds; ++kind)
            benchmark::DoNotOptimize(roster.traffic().In(static_cast<varno::overview::InKind>(kind), now));
        benchmark::DoNotOptimize(silent);
    }
    state.counters["terminals"] = static_cast<double>(roster.rows().size());
}
BENCHMARK(RefreshReads)->Unit(benchmark::kMicrosecond);

void ExportCsv(benchmark::State& state) {
    const std::vector<varno::DecodeResult> mix = DecodedMix();
    const varno::overview::TerminalRoster roster = FullRoster(mix);
    std::vector<const varno::overview::TerminalRow*> rows;
    for (const auto& row : roster.rows())
        rows.push_back(&row);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = varno::overview::RosterCsv(roster, rows, kStart).size();
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["terminals"] = static_cast<double>(rows.size());
}
BENCHMARK(ExportCsv)->Unit(benchmark::kMillisecond);

} // namespace

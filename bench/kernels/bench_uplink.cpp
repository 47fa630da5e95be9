// The two receive kernels: decoding mixed uplink frames (target >= 1 000 000 frames/s
// on one core) and cutting a serial byte stream into blocks (target >= 100 MB/s).
#include "protocol/serial/SerialStreamCutter.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "support/UplinkMix.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kMixFrames = 4096;

void DecodeMixedFrames(benchmark::State& state) {
    const varno::Bytes stream = bench::MixedStream(kMixFrames);
    const varno::DecoderState decoderState{};
    std::size_t n = 0;
    for (auto _ : state) {
        const varno::ByteView frame = varno::ByteView(stream).subspan(n * 32, 32);
        benchmark::DoNotOptimize(varno::DecodeUplinkFrame(frame, decoderState));
        n = (n + 1) % kMixFrames;
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["target"] = 1e6;
}
BENCHMARK(DecodeMixedFrames);

// Feeds the stream in chunks as the port hands them on and polls as the link does, so
// every byte goes through collection, cutting and the batch copy.
void CutStream(benchmark::State& state) {
    const auto chunk = static_cast<std::size_t>(state.range(0));
    const auto feedsPerPoll = static_cast<std::size_t>(state.range(1));
    const varno::Bytes stream = bench::MixedStream(kMixFrames);
    varno::SerialStreamCutter cutter;
    std::size_t offset = 0;
    std::size_t blocks = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < feedsPerPoll; ++i) {
            cutter.Feed(varno::ByteView(stream).subspan(offset, chunk));
            offset = (offset + chunk) % (stream.size() - chunk);
        }
        cutter.Poll();                  // new bytes: collect
        if (auto batch = cutter.Poll()) // quiet: hand on
            blocks += batch->blockCount();
    }
    benchmark::DoNotOptimize(blocks);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk * feedsPerPoll));
    state.counters["target_MBps"] = 100;
}
// 460 bytes is one 5 ms poll at 921 600 baud; 4096 a large read; 64 KiB a long burst.
BENCHMARK(CutStream)->Args({460, 1})->Args({4096, 1})->Args({4096, 16})->Args({64, 64});

} // namespace

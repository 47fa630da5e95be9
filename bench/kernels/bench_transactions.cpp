// The transaction tracker's share of the receive path: decoding mixed uplink frames alone,
// then decoding each and handing it to the tracker as the session does. A command goes out
// every ten frames, so the mix's answers are paired or become answers with no request.
#include "protocol/Codes.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/transactions/TransactionTracker.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "support/UplinkMix.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kMixFrames = 4096;

void DecodeAndTrackMixedFrames(benchmark::State& state) {
    const varno::Bytes stream = bench::MixedStream(kMixFrames);
    const varno::DecoderState decoderState{};
    const varno::Bytes command = varno::BuildDownlinkFrame(
        {0x06, 0x00, varno::command_class::kConfiguration, varno::command_code::configuration::kSetTime},
        varno::Bytes(4, 0));
    varno::transactions::TransactionTracker tracker;
    std::size_t n = 0;
    std::int64_t nowMs = 0;
    for (auto _ : state) {
        const varno::ByteView frame = varno::ByteView(stream).subspan((n % kMixFrames) * 32, 32);
        if (n % 10 == 0)
            tracker.OnSent({command, "设定时间", 0, false, false}, nowMs);
        const varno::DecodeResult result = varno::DecodeUplinkFrame(frame, decoderState);
        benchmark::DoNotOptimize(tracker.OnReceived(frame, result.text, nowMs));
        ++n;
        ++nowMs;
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["kept"] = static_cast<double>(tracker.transactions().size());
}
BENCHMARK(DecodeAndTrackMixedFrames);

} // namespace

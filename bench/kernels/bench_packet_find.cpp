// The data view's find over a full record list (819 200 records); the target is well
// under one second per find. Also the cost of decoding one uplink frame.
#include "protocol/PacketFilter.h"
#include "protocol/PacketRecords.h"
#include "protocol/uplink/UplinkDecoder.h"

#include <benchmark/benchmark.h>

namespace {

using namespace varno;

// A full list as a busy gateway leaves it: P, M and U packets and reports of 2048
// terminals, each record the text the decoder made for it.
const PacketRecords& FullList() {
    static const PacketRecords records = [] {
        PacketRecords list;
        Bytes frame(32, 0);
        frame[0] = 0xED;
        const std::uint8_t types[] = {0x02, 0x04, 0x06, 0x07};
        for (std::size_t i = 0; i < PacketRecords::kCapacity; ++i) {
            frame[6] = types[i % 4];
            frame[10] = static_cast<std::uint8_t>(i);
            frame[11] = static_cast<std::uint8_t>((i >> 7) & 0x0E);
            frame[16] = static_cast<std::uint8_t>(i >> 3);
            DecodeResult result = DecodeUplinkFrame(frame, DecoderState{});
            list.Add(std::move(*result.record));
        }
        return list;
    }();
    return records;
}

void Find(benchmark::State& state, PacketQuery query) {
    const PacketRecords& records = FullList();
    std::size_t length = 0;
    for (auto _ : state) {
        const auto text = FindPacketRecords(records, query);
        length = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["records"] = static_cast<double>(records.size());
    state.counters["selected_bytes"] = static_cast<double>(length);
}

BENCHMARK_CAPTURE(Find, kind_U, PacketQuery{true, false, 2, 0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Find, id_range_all, PacketQuery{false, true, 0, 0, 2047})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Find, id_single, PacketQuery{false, true, 0, 5, 5})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Find, kind_P_and_range, PacketQuery{true, true, 0, 100, 900})
    ->Unit(benchmark::kMillisecond);

void AddToFullList(benchmark::State& state) {
    PacketRecords records = FullList();
    for (auto _ : state)
        records.Add(PacketRecord{5, "\r\nT=12345678.05  ID=0005", RecordKind::U});
}
BENCHMARK(AddToFullList);

void DecodeFrame(benchmark::State& state) {
    Bytes frame(32, 0x11);
    frame[0] = 0xED;
    frame[6] = 0x02;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeUplinkFrame(frame, DecoderState{}));
}
BENCHMARK(DecodeFrame);

} // namespace

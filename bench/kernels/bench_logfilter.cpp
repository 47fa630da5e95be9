// The display log's live filter: what testing the lines of one second at 1 000 frames/s
// costs (3 000 lines: a decoded line and a hex line a frame, a third line every other frame),
// and setting a filter over a full 100 000-line scrollback.
#include "session/thread/Guarded.h"
#include "session/transcript/LineStore.h"
#include "widgets/FilteredSource.h"
#include "widgets/ScrollbackSource.h"

#include <benchmark/benchmark.h>

namespace {

QString FrameLines(int n) {
    const int id = n % 2000 + 1;
    QString text = QStringLiteral("\r\nT=1  ID=%1  类型=上行P包  正计数=%2 ")
                       .arg(id, 4, 10, QLatin1Char('0'))
                       .arg(n & 0xffff, 4, 16, QLatin1Char('0'));
    text += QStringLiteral(
        "\r\nED 05 78 56 34 12 06 00 00 00 05 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 ");
    if (n % 2 == 0)
        text += QStringLiteral("\r\n网关SG向 一级终端SF ID=%1 下行U包 数据：01 02").arg(id);
    return text;
}

void Append(varno::Guarded<varno::LineStore>& store, int from, int frames) {
    store.Write([&](varno::LineStore& lines) {
        for (int n = from; n < from + frames; ++n)
            lines.Append(FrameLines(n), varno::LineKind::Decoded, 1);
    });
}

// One second of a 1 000 frames/s stream into a full scrollback, then one Update.
void OneSecondOfStream(benchmark::State& state, const char* filter) {
    varno::Guarded<varno::LineStore> store;
    Append(store, 0, 40000);
    const ScrollbackSource scrollback(store);
    FilteredSource filtered(scrollback, LineFilter::Parse(QString::fromUtf8(filter)));
    int next = 40000;
    for (auto _ : state) {
        state.PauseTiming();
        Append(store, next, 1000);
        next += 1000;
        state.ResumeTiming();
        filtered.Update();
        benchmark::DoNotOptimize(filtered.end());
    }
    state.SetItemsProcessed(state.iterations() * 2500);
}

void SetOverFullScrollback(benchmark::State& state, const char* filter) {
    varno::Guarded<varno::LineStore> store;
    Append(store, 0, 40000);
    const ScrollbackSource scrollback(store);
    for (auto _ : state) {
        FilteredSource filtered(scrollback, LineFilter::Parse(QString::fromUtf8(filter)));
        benchmark::DoNotOptimize(filtered.end());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

} // namespace

BENCHMARK_CAPTURE(OneSecondOfStream, text, "上行P包")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OneSecondOfStream, terminal, "ID=7")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OneSecondOfStream, expression, "/ID=00(0[1-4])\\b/")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SetOverFullScrollback, text, "上行P包")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SetOverFullScrollback, terminal, "ID=7")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SetOverFullScrollback, expression, "/ID=00(0[1-4])\\b/")->Unit(benchmark::kMillisecond);

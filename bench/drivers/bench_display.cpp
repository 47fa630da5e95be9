// Cost of display appends with 10 lines and with a full scrollback (100 000 lines) in the
// log (target: the full one at most 1.2x the small one), appending alone and as the
// console runs (a repaint tick's worth of frames, then one painted update).
//
// Every sample starts from a log of exactly the given line count: the scrollback is a
// ring, so a full one stays full while measured.
#include "session/Engine.h"
#include "session/transcript/LineStore.h"
#include "session/transcript/Transcript.h"
#include "support/ConsoleHarness.h"
#include "widgets/LogView.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace {

const QString kFrameLines = QStringLiteral(
    "\r\nT=12345678.05  数据应答--OW-- 无线参数-下行频点:470.000MHz 上行频点:471.000MHz\r\n"
    "ED 05 78 56 34 12 60 4F 57 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");

// Median microseconds per frame of `samples` runs of `frames` appends, each after `prepare`.
double MedianMicrosPerFrame(int samples, int frames, const std::function<void()>& prepare,
                            const std::function<void()>& append, const std::function<void()>& finish) {
    std::vector<double> micros;
    for (int i = 0; i < samples; ++i) {
        prepare();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        for (int f = 0; f < frames; ++f)
            append();
        finish();
        micros.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e3 / frames);
    }
    return bench::Percentile(micros, 0.5);
}

// The append's own cost: the engine on this thread, as the scrollback and the day's file's
// queue see every line.
struct Console {
    Console()
        : engine(Engine::Threading::Caller,
                 [] {
                     return std::make_unique<varno::Transcript>(
                         [](const QString& text) { return text.toUtf8(); }, varno::LineStore(),
                         QStringLiteral("log"));
                 }),
          transcript(engine.transcript()), log(&view, engine) {
        view.resize(600, 400);
        view.show();
    }
    void Fill(int lines) {
        log.Clear();
        for (int i = 1; i < lines; i += 2)
            transcript.Append(kFrameLines);
        log.Flush();
        view.viewport()->repaint();
        // As the console's once-a-second save does, so the file queue stays short.
        transcript.Save();
    }
    bench::ScratchFolder folder;
    LogView view;
    Engine engine;
    varno::Transcript& transcript;
    DisplayLog log;
};

// Appending alone (scrollback and the day's file queue), per frame of 2 lines.
double AppendOnly(int lines, int samples) {
    Console console;
    return MedianMicrosPerFrame(
        samples, 1000, [&] { console.Fill(lines); }, [&] { console.transcript.Append(kFrameLines); }, [] {});
}

// A tick's worth of traffic at line rate (2 880 frames/s, 576 frames in a 200 ms tick)
// and one painted update; per frame.
double PaintedTick(int lines, int samples) {
    Console console;
    return MedianMicrosPerFrame(
        samples, 576, [&] { console.Fill(lines); }, [&] { console.transcript.Append(kFrameLines); },
        [&] {
            console.log.Flush();
            console.view.viewport()->repaint();
        });
}

} // namespace

int main(int argc, char* argv[]) {
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    const int samples = static_cast<int>(bench::Option(argc, argv, "--samples", 40));
    constexpr int kFull = static_cast<int>(varno::LineStore::kDefaultScrollback);
    const double append10 = AppendOnly(10, samples);
    const double appendFull = AppendOnly(kFull, samples);
    const double tick10 = PaintedTick(10, samples);
    const double tickFull = PaintedTick(kFull, samples);
    std::printf("display append, median us per appended frame (2 lines) (%d samples)\n", samples);
    std::printf(
        "  append only             : %8.2f at 10 lines, %8.2f at %d lines, ratio %.2f (target <= 1.2) %s\n",
        append10, appendFull, kFull, appendFull / append10, bench::Verdict(appendFull / append10 <= 1.2));
    std::printf(
        "  append, painted per tick: %8.2f at 10 lines, %8.2f at %d lines, ratio %.2f (target <= 1.2) %s\n",
        tick10, tickFull, kFull, tickFull / tick10, bench::Verdict(tickFull / tick10 <= 1.2));
    return 0;
}

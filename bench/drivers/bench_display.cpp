// Cost of one display append with 10 and with 990 lines in the log (target: within
// 1.5x), for the console's display log and, side by side, for the design that reads the
// whole text, appends and writes it all back on every append.
//
// Every sample starts from a log of exactly the given line count and times one append
// of one received frame (decoded line and hex line) until it is painted, so the count
// does not drift while measuring. The console is measured twice: forced to update the
// widget on every append (its worst case), and as it runs, one widget update per
// display tick for the lines that arrived meanwhile.
#include "support/ConsoleHarness.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include <functional>
#include <memory>

namespace {

const QString kFrameLines = QStringLiteral(
    "\r\nT=12345678.05  数据应答--OW-- 无线参数-下行频点:470.000MHz 上行频点:471.000MHz\r\n"
    "ED 05 78 56 34 12 60 4F 57 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");

QString LinesOfLog(int lines) {
    QString text = QStringLiteral("Varno");
    for (int i = 1; i < lines; i += 2)
        text += kFrameLines;
    return text;
}

// Median microseconds of `samples` runs of `append`, each after `prepare`.
double MedianMicros(int samples, const std::function<void()>& prepare, const std::function<void()>& append) {
    std::vector<double> micros;
    for (int i = 0; i < samples; ++i) {
        prepare();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        append();
        micros.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e3);
    }
    return bench::Percentile(micros, 0.5);
}

QPlainTextEdit* NewView() {
    auto* view = new QPlainTextEdit;
    view->resize(600, 400);
    view->show();
    return view;
}

void Paint(QPlainTextEdit* view) {
    QCoreApplication::processEvents();
    view->viewport()->repaint();
}

// One append written at once.
double ConsoleAppend(int lines, int samples) {
    std::unique_ptr<QPlainTextEdit> view(NewView());
    DisplayLog log(view.get());
    const QString seed = LinesOfLog(lines);
    return MedianMicros(
        samples,
        [&] {
            log.Clear();
            log.Append(seed);
            log.Flush();
            Paint(view.get());
        },
        [&] {
            log.Append(kFrameLines);
            log.Flush();
            Paint(view.get());
        });
}

// A tick's worth of traffic (a frame every 347 us at line rate: 96 frames in 33 ms)
// written in one update; per frame.
double ConsoleTick(int lines, int samples) {
    constexpr int kFramesPerTick = 96;
    std::unique_ptr<QPlainTextEdit> view(NewView());
    DisplayLog log(view.get());
    const QString seed = LinesOfLog(lines);
    return MedianMicros(
               samples,
               [&] {
                   log.Clear();
                   log.Append(seed);
                   log.Flush();
                   Paint(view.get());
               },
               [&] {
                   for (int i = 0; i < kFramesPerTick; ++i)
                       log.Append(kFrameLines);
                   log.Flush();
                   Paint(view.get());
               }) /
           kFramesPerTick;
}

// Read the whole text, concatenate, write it all back, scroll, copy it into the shadow.
double RewriteAppend(int lines, int samples) {
    std::unique_ptr<QPlainTextEdit> view(NewView());
    const QString seed = LinesOfLog(lines);
    QString shadow;
    return MedianMicros(
        samples,
        [&] {
            view->setPlainText(seed);
            Paint(view.get());
        },
        [&] {
            QString text = view->toPlainText();
            text += kFrameLines;
            view->setPlainText(text);
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            shadow = view->toPlainText();
            Paint(view.get());
        });
}

} // namespace

int main(int argc, char* argv[]) {
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    const int samples = static_cast<int>(bench::Option(argc, argv, "--samples", 200));
    const double console10 = ConsoleAppend(10, samples);
    const double console990 = ConsoleAppend(990, samples);
    const double tick10 = ConsoleTick(10, samples / 4 + 1);
    const double tick990 = ConsoleTick(990, samples / 4 + 1);
    const double rewrite10 = RewriteAppend(10, samples);
    const double rewrite990 = RewriteAppend(990, samples);
    std::printf("display append, median us per appended frame (2 lines), painted (%d samples)\n", samples);
    std::printf("  console, one update per append : %8.1f at 10 lines, %8.1f at 990 lines, ratio %.2f "
                "(target <= 1.5) %s\n",
                console10, console990, console990 / console10, bench::Verdict(console990 / console10 <= 1.5));
    std::printf("  console, one update per tick   : %8.1f at 10 lines, %8.1f at 990 lines, ratio %.2f "
                "(target <= 1.5) %s\n",
                tick10, tick990, tick990 / tick10, bench::Verdict(tick990 / tick10 <= 1.5));
    std::printf("  rewrite design                 : %8.1f at 10 lines, %8.1f at 990 lines, ratio %.2f\n",
                rewrite10, rewrite990, rewrite990 / rewrite10);
    std::printf("  at 990 lines the rewrite design costs %.1fx the console's per-append update and %.1fx its "
                "per-tick update\n",
                rewrite990 / console990, rewrite990 / tick990);
    return 0;
}

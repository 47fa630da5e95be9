// Memory and the data view at full size, in the real window: resident memory of the idle
// console (target < 80 MB) and with a full packet record list of 819 200 typical records
// (target < 256 MB), then "查找" over that list until the selection is on screen
// (target < 1 s).
//   bench_records [--records 819200]
#include "protocol/PacketRecords.h"
#include "support/EngineInnards.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "support/ConsoleHarness.h"
#include "support/UplinkMix.h"
#include "widgets/LogView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

namespace {

// The decoder's own records of mixed gateway traffic, as a long run leaves them.
double FillRecords(MainWindow& console, std::size_t count) {
    // The whole fill runs inside one Write call, and the average the callable returns comes back
    // out through it.
    return SessionOf(console).packetRecords().Write([&](varno::PacketRecords& records) {
        double textBytes = 0;
        // The loop counts records held, not frames made: n moves on for each frame, including
        // those that decode to no record.
        for (std::size_t n = 0; records.size() < count; ++n) {
            const auto frame = bench::MixedFrame(n);
            // Each frame gets a fresh decoder state, so no record depends on the frames before it.
            varno::DecodeResult result = varno::DecodeUplinkFrame(frame, varno::DecoderState{});
            if (!result.record)
                continue;
            // The text's size has to be read before the next line moves the record away.
            textBytes += static_cast<double>(result.record->text.size());
            records.Add(std::move(*result.record));
        }
        return textBytes / static_cast<double>(records.size());
    });
}

// One search for the form. RunFind writes every value to its control even when byKind or byId is
// false, so nothing is left over from the query before; the two checkboxes carry the flags.
struct Query {
    const char* name;
    bool byKind;
    int kindIndex;
    bool byId;
    int low;
    int high;
};

// The form is filled in before the clock starts, so the time covers only the click, the events it
// leaves queued and the painting. Each number must belong to a control of the type cast to, since
// the cast's result is used unchecked.
void RunFind(MainWindow& console, const Query& query) {
    qobject_cast<QCheckBox*>(console.control(1049))->setChecked(query.byKind);
    qobject_cast<QComboBox*>(console.control(1053))->setCurrentIndex(query.kindIndex);
    qobject_cast<QCheckBox*>(console.control(1056))->setChecked(query.byId);
    qobject_cast<QLineEdit*>(console.control(1145))->setText(QString::number(query.low));
    qobject_cast<QLineEdit*>(console.control(1148))->setText(QString::number(query.high));
    LogView* view = console.displayLog().view();
    QElapsedTimer clock;
    clock.start();
    qobject_cast<QAbstractButton*>(console.control(1130))->click();
    QCoreApplication::processEvents();
    // repaint() paints before it returns, while update() would only schedule it and leave the
    // painting out of the time.
    view->viewport()->repaint();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // Takes the scroll bar's maximum as the top line when scrolled to the end: a maximum of 960
    // with 40 lines a page gives 1000.
    const int lines = view->verticalScrollBar()->maximum() + view->LinesPerPage();
    std::printf("  查找 %-28s %8.0f ms, %7d lines in view (target < 1000 ms) %s\n", query.name, ms, lines,
                bench::Verdict(ms < 1000));
    std::fflush(stdout);
    clock.restart();
    // This click comes after the figure is taken, so its cost is in no result.
    qobject_cast<QAbstractButton*>(console.control(1170))->click();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[]) {
    // Qt picks its platform while QApplication is constructed, so this must come first.
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    // Declared before the window, so it is destroyed after it.
    bench::ScratchFolder folder;
    const auto count = static_cast<std::size_t>(
        bench::Option(argc, argv, "--records", static_cast<double>(varno::PacketRecords::kCapacity)));

    MainWindow console(Engine::Threading::Own);
    console.show();
    bench::Pump(500);
    // Also the baseline for the list's share below: 60 idle and 200 full would give 140 for the
    // list.
    const double idle = bench::ResidentMiB();
    std::printf("memory:\n  idle console %.1f MiB resident (target < 80 MB) %s\n", idle,
                bench::Verdict(idle < 80));
    const double average = FillRecords(console, count);
    const double full = bench::ResidentMiB();
    std::printf(
        "  with %zu records (%.0f bytes of text each on average): %.1f MiB resident, %.1f MiB for the "
        "list (target < 256 MB) %s\n",
        SessionOf(console).packetRecords().Read([](const varno::PacketRecords& records) { return records.size(); }),
        average, full, full - idle, bench::Verdict(full < 256));
    // A full scrollback on top: received frames' decoded and hex lines.
    for (int n = 0; console.displayLog().LineCount() < varno::LineStore::kDefaultScrollback; ++n)
        console.AppendToDisplayLog(
            QStringLiteral("\r\nT=12345678.05  ID=%1  类型=上行P包 长度=20 数据=01 02 03 04 05 06 07 08"
                           "\r\nED 05 78 56 34 12 60 4F 57 01 00 00 00 00 00 00 00 00 00 00 00 "
                           "00 00 00 00 00 00 00 00 00 00 00 ")
                .arg(n));
    // Lets pending display work run before memory is read.
    bench::Pump(300);
    const double scrollback = bench::ResidentMiB();
    std::printf("  with them and a full scrollback of %d lines: %.1f MiB resident (target < 256 MB) %s\n",
                console.displayLog().LineCount(), scrollback, bench::Verdict(scrollback < 256));
    std::printf(
        "data view over %zu records, from the click until the selection is painted:\n",
        SessionOf(console).packetRecords().Read([](const varno::PacketRecords& records) { return records.size(); }));
    RunFind(console, {"U packets", true, 2, false, 0, 0});
    RunFind(console, {"P packets", true, 0, false, 0, 0});
    // Equal bounds narrow the range to a single ID.
    RunFind(console, {"terminal 5", false, 0, true, 5, 5});
    RunFind(console, {"M packets of IDs 100-900", true, 1, true, 100, 900});
    RunFind(console, {"IDs 1-2047 (every record)", false, 0, true, 1, 2047});
    std::printf("  resident memory after the finds %.1f MiB\n", bench::ResidentMiB());
    // A missed target shows only in the printed verdicts; the exit code stays 0.
    return 0;
}

// A record played at 最快 into the real window (engine on its own thread, as the program runs):
// from 播放 until the bar says the record ended, with the records, the roster, the scrollback, the
// display and the day's file all fed: bench_replay_window FILE. Target < 2 s for 1 000 000 frames.
#include "support/ConsoleHarness.h"

#include "app/ReplayControls.h"
#include "client/ReplayCommands.h"

#include <QFileInfo>

int main(int argc, char* argv[]) {
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_replay_window FILE\n", stderr);
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    bench::ScratchFolder scratch;
    MainWindow window(Engine::Threading::Own);
    window.show();
    namespace vc = varno::client;
    vc::ConsoleClient& client = window.client();
    if (!window.replay().Open(path))
        return 2;
    QEventLoop ended;
    varno::ReplayState last;
    client.On<vc::ReplayChanged>(&window, [&](const vc::ReplayChanged& e) {
        last = e.state;
        if (e.state.atEnd)
            ended.quit();
    });
    QElapsedTimer clock;
    clock.start();
    client.Do(vc::SetReplaySpeed{varno::RecordPlayer::Speed::Fastest});
    client.Do(vc::PlayRecord{});
    if (!last.atEnd)
        ended.exec();
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const qint64 frames = client.status().framesTaken;
    const qint64 lines = client.lines().Read([](const varno::LineStore& store) { return store.endNumber(); });
    const auto records = client.records().Read([](const varno::PacketRecords& r) { return r.size(); });
    const auto terminals =
        client.roster().Read([](const varno::overview::TerminalRoster& r) { return r.rows().size(); });
    std::printf(
        "%lld items, %lld frames in %.3f s (%.2f us a frame); %lld lines, %zu records, %zu terminals; "
        "VmRSS %.0f MiB; target < 2 s: %s\n",
        static_cast<long long>(last.position), static_cast<long long>(frames), seconds,
        seconds * 1e6 / static_cast<double>(std::max<qint64>(frames, 1)), static_cast<long long>(lines),
        records, terminals, ResidentMiB(), seconds < 2 ? "MET" : "MISSED");
    return 0;
}

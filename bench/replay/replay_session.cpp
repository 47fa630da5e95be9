// A record played at 最快 into a session with nothing listening but a line counter: the cost of
// the replay path itself (reading, decoding, records, roster), without any output:
// bench_replay_session FILE.
#include "support/ResidentMemory.h"

#include "session/ConsoleSession.h"
#include "session/replay/RecordPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_replay_session FILE\n", stderr);
        return 2;
    }
    ConsoleSession session;
    varno::RecordPlayer player(session);
    qint64 lines = 0;
    QObject::connect(&session, &ConsoleSession::line, [&lines] { ++lines; });
    QObject::connect(&session, &ConsoleSession::frameDecoded, &session, [&session] {
        if (session.framesTaken() % 100000 == 0)
            session.ClearRecords(); // as the runner forgets them once a second
    });
    QString error;
    if (!player.Open(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&player, &varno::RecordPlayer::finished, &app, &QCoreApplication::quit);
    player.SetSpeed(varno::RecordPlayer::Speed::Fastest);
    player.Play();
    app.exec();
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    std::printf("%lld items, %lld frames decoded, %lld lines in %.3f s (%.2f us a frame), VmRSS %.0f MiB\n",
                static_cast<long long>(player.position()), static_cast<long long>(session.framesTaken()),
                static_cast<long long>(lines), seconds, seconds * 1e6 / static_cast<double>(session.framesTaken()),
                ResidentMiB());
    return 0;
}

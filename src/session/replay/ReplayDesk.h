#pragma once

#include "session/replay/RecordPlayer.h"
#include "session/replay/ReplayState.h"

#include <QObject>

#include <optional>

class ConsoleSession;

namespace varno {

class Transcript;

// The replay of a record in the console: opened only while no link is up, played into the
// session (its lines kept out of the day's file), with the views' stores cleared whenever it
// starts from its beginning. Seeking forward
// reads on at top speed; back, it starts again. Lives on the engine's thread; says where it
// stands on every change, once a turn of the event loop at most while it plays.
class ReplayDesk : public QObject {
    Q_OBJECT
public:
    ReplayDesk(ConsoleSession& session, Transcript& transcript, QObject* parent = nullptr);

    // False with the reason when a link is up or the file cannot be read.
    bool Open(const QString& path, QString* error);
    void Close();
    void Play();
    void Pause();
    void SetSpeed(RecordPlayer::Speed speed);
    bool Step();
    // To the place `fraction` (0..1) of the file; false with the reason when it cannot be read again.
    bool SeekTo(double fraction, QString* error);
    // Stops reading at top speed where it got to (paused).
    void Cancel();

    ReplayState state() const;

    static constexpr const char* kOpenWhileLinked = "请先断开连接，再打开记录";

signals:
    void changed(const varno::ReplayState& state);

private:
    void Restart();
    void OnAdvanced();
    void Report();

    ConsoleSession& m_session;
    Transcript& m_transcript;
    RecordPlayer m_player;
    std::optional<double> m_seekTarget;
    RecordPlayer::Speed m_chosenSpeed = RecordPlayer::Speed::Recorded;
    bool m_restarted = false;
};

} // namespace varno

Q_DECLARE_METATYPE(varno::ReplayState)

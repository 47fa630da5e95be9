#pragma once

#include "protocol/Bytes.h"
#include "session/replay/RecordPlayer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class ConsoleSession;

namespace varno::runner {

class StepTimer;

// A script's time on a record: the record plays on, as fast as it goes, while a step waits for
// lines or time, and stands still while the script works; a press takes the record's next sent
// frame instead of sending.
class RecordClock : public QObject {
    Q_OBJECT
public:
    explicit RecordClock(ConsoleSession& session, QObject* parent = nullptr);

    bool Open(const QString& path, QString* error);
    // The step's timer waits ms of the record's time from where it stands.
    void Arm(StepTimer& timer, int ms);
    void Disarm(StepTimer& timer);
    // Plays on to the record's next sent frame; an empty text when it is frame, else what the
    // record sent instead.
    QString Press(ByteView frame);
    // Where a damaged or cut record stopped, and the packets skipped; empty when nothing to say.
    QStringList Notices() const;

    // Items taken before the event loop gets a turn.
    static constexpr int kItemsPerTurn = 4096;

private:
    void Pump();
    void PlayToSent();
    qint64 NowMs() const;

    RecordPlayer m_player;
    StepTimer* m_armed = nullptr;
    qint64 m_deadlineMs = 0;
    std::optional<qint64> m_startMs; // of the record's first item
    QTimer m_pump;
    bool m_pressed = false;
};

} // namespace varno::runner

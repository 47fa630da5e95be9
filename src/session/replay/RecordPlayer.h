#pragma once

#include "session/replay/RecordSource.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class ConsoleSession;

namespace varno {

// Plays a capture or a day's file into a session as if it arrived now: each item through the
// session's receive path or echo at its recorded pace, faster, or as fast as it goes. Opens no
// link and sends nothing. Seeking goes back to the start and plays up to the place at top speed,
// as the session's state (awaited answers, roster) only runs forward; the caller clears its views
// first. Lives on the session's thread.
class RecordPlayer : public QObject {
    Q_OBJECT
public:
    enum class Speed { Recorded, Times10, Times100, Fastest };

    explicit RecordPlayer(ConsoleSession& session, QObject* parent = nullptr);
    ~RecordPlayer() override;

    // Paused at the first item; false with the system's reason when the file cannot be read.
    bool Open(const QString& path, QString* error);
    void Close();
    bool isOpen() const { return m_source != nullptr; }
    QString path() const { return m_path; }

    void Play();
    void Pause();
    void SetSpeed(Speed speed);
    // One item, paused; false at the end.
    bool Step();
    // Back to the start and on to the item at index (paused there); false when the file can no
    // longer be read.
    bool Seek(qint64 index, QString* error);

    bool playing() const { return m_playing; }
    bool atEnd() const { return m_atEnd; }
    Speed speed() const { return m_speed; }
    // Items taken so far, the recorded time of the last one, and how far into the file (0..1).
    qint64 position() const { return m_taken; }
    std::optional<qint64> recordedMs() const { return m_recordedMs; }
    double progress() const;
    const RecordSource* source() const { return m_source.get(); }
    // The item Step takes next, for a caller that paces the record itself.
    const std::optional<replay::RecordedItem>& upcoming() const { return m_next; }

    // Items 最快 takes in one turn of the event loop before letting it run.
    static constexpr int kFastestSliceMs = 20;

signals:
    // Items were taken (at most once per turn of the event loop).
    void advanced();
    // The record ended; stop says where and why when a damaged or cut file stopped early.
    void finished();

private:
    void Run();
    bool TakeOne();
    void Anchor();
    qint64 DueInMs(qint64 recordedMs) const;
    void ReachEnd();

    ConsoleSession& m_session;
    QString m_path;
    std::unique_ptr<RecordSource> m_source;
    std::optional<replay::RecordedItem> m_next;
    Speed m_speed = Speed::Recorded;
    bool m_playing = false;
    bool m_atEnd = false;
    qint64 m_taken = 0;
    std::optional<qint64> m_recordedMs;
    QTimer m_timer;
    QElapsedTimer m_wall;
    qint64 m_anchorWallMs = 0;
    qint64 m_anchorRecordedMs = 0;
};

// "原速", "×10", "×100", "最快".
QString SpeedName(RecordPlayer::Speed speed);

} // namespace varno

#pragma once

#include "session/SessionSettings.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

// What a link took from the system and the decoder has not yet had. Handed on in short
// slices so timers and painting run while a burst is worked off; bounded by bytes so a
// flood cannot eat memory: what does not fit is dropped and counted. A link may push from
// a reading thread of its own; units, unparsed lines and drops are always reported on the
// queue's own thread.
class ReceiveQueue : public QObject {
    Q_OBJECT
public:
    explicit ReceiveQueue(QObject* parent = nullptr);

    // The bound in bytes; kDefaultLimit until set.
    void SetLimit(qint64 bytes);
    qint64 limit() const;

    // One datagram, handed on whole, with the sender's port when it is not the peer's own
    // (0 when it is). False when it did not fit.
    bool PushDatagram(const QByteArray& datagram, quint16 otherPort = 0);
    // Whole blocks of unitSize bytes, handed on one by one; blocks that do not fit are
    // dropped. An unparsed line goes ahead of them and is never dropped (it is short).
    void PushBlocks(const QByteArray& blocks, int unitSize, const QString& unparsedBefore = {});
    // A line about the link itself (its device went away), reported by `notice` once every
    // unit pushed before it has been handed on. Never dropped.
    void PushNotice(const QString& line);
    void Clear();
    // While held nothing is handed on and pushes still count against the bound, as when
    // the decoder and the display fall behind.
    void Hold(bool held);

    // Bytes held, each entry's bookkeeping included.
    qint64 heldBytes() const;
    bool empty() const;

    static constexpr qint64 kDefaultLimit = SessionSettings::kDefaultReceiveQueueBytes;
    // What an entry costs beyond its bytes (the array's header, the allocator, the slot).
    static constexpr qint64 kEntryOverhead = 96;
    // How long one turn hands units on before the engine's other work (a press) gets its turn:
    // a press waits half of one at the median under a stream that never lets up.
    static constexpr int kSliceMs = 1;

signals:
    // otherPort: as pushed with a datagram; 0 for blocks.
    void unitReady(const QByteArray& unit, quint16 otherPort);
    void unparsed(const QString& line);
    void notice(const QString& line);
    // Units that did not fit, as they are dropped.
    void dropped(qint64 units);

private:
    // A line stands in the queue in its place among the units.
    enum class Line { None, Unparsed, Notice };
    struct Entry {
        QByteArray bytes;
        int unitSize = 0; // 0: one datagram
        qsizetype offset = 0;
        QString text;
        Line line = Line::None;
        quint16 otherPort = 0;
    };

    // Both with m_lock held.
    void Append(Entry entry);
    void CountDropped(qint64 units);
    // Starts the delivery on the queue's thread, from whichever thread pushed.
    void Wake();
    // The wake a reading thread posted, on the queue's thread. Posted by name, so the call's
    // record is made and read inside Qt, whose hand-over between threads the race checker
    // cannot see.
    Q_INVOKABLE void TakeWake();
    void ReportDrops();
    void Deliver();
    // The next unit or line; false when nothing is ready.
    bool TakeNext(QByteArray* unit, QString* text, Line* line, quint16* otherPort);
    static qint64 Cost(const Entry& entry) { return entry.bytes.size() + kEntryOverhead; }

    mutable QMutex m_lock;
    std::deque<Entry> m_entries;
    qint64 m_held = 0;
    qint64 m_limit = kDefaultLimit;
    bool m_holding = false;
    qint64 m_unreportedDrops = 0;
    bool m_wakePosted = false; // a wake from another thread is on its way
    QTimer m_deliver;
};

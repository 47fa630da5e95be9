#pragma once

#include "session/NumberSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

// What a link took from the system and the decoder has not yet had. Handed on in short
// slices so timers and painting run while a burst is worked off; bounded by bytes so a
// flood cannot eat memory: what does not fit is dropped and counted.
class ReceiveQueue : public QObject {
    Q_OBJECT
public:
    explicit ReceiveQueue(QObject* parent = nullptr);

    // The bound in bytes, as set in the settings (kLimitKey) or the default.
    static qint64 ConfiguredLimit();
    void SetLimit(qint64 bytes) { m_limit = bytes; }
    qint64 limit() const { return m_limit; }

    // One datagram, handed on whole. False when it did not fit.
    bool PushDatagram(const QByteArray& datagram);
    // Whole blocks of unitSize bytes, handed on one by one; blocks that do not fit are
    // dropped. An unparsed line goes ahead of them and is never dropped (it is short).
    void PushBlocks(const QByteArray& blocks, int unitSize, const QString& unparsedBefore = {});
    void Clear();
    // While held nothing is handed on and pushes still count against the bound, as when
    // the decoder and the display fall behind.
    void Hold(bool held);

    // Bytes held, each entry's bookkeeping included.
    qint64 heldBytes() const { return m_held; }
    bool empty() const { return m_entries.empty(); }

    static constexpr const char* kLimitKey = varno::settings::kReceiveQueueBytes.key;
    static constexpr qint64 kDefaultLimit = varno::settings::kReceiveQueueBytes.fallback;
    // What an entry costs beyond its bytes (the array's header, the allocator, the slot).
    static constexpr qint64 kEntryOverhead = 96;
    static constexpr int kSliceMs = 5;

signals:
    void unitReady(const QByteArray& unit);
    void unparsed(const QString& line);
    // Units that did not fit, as they are dropped.
    void dropped(qint64 units);

private:
    struct Entry {
        QByteArray bytes;
        int unitSize = 0; // 0: one datagram
        qsizetype offset = 0;
        QString unparsed;
    };

    void Append(Entry entry);
    void Deliver();
    qint64 Cost(const Entry& entry) const { return entry.bytes.size() + kEntryOverhead; }

    std::deque<Entry> m_entries;
    qint64 m_held = 0;
    qint64 m_limit = kDefaultLimit;
    bool m_holding = false;
    QTimer m_deliver;
};

/*
 * Datagrams, blocks and lines wait in one deque under m_lock, and a single-shot timer on the
 * queue's thread works them off. Each push appends or counts a drop, then calls Wake, which starts
 * the timer or posts TakeWake to the queue's thread. Deliver empties the deque through TakeNext
 * and restarts the timer while entries remain. Signals are emitted with the lock released, so a
 * handler may call back into the queue.
 */
#include "session/receive/ReceiveQueue.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

ReceiveQueue::ReceiveQueue(QObject* parent) : QObject(parent), m_limit(kDefaultLimit) {
    m_deliver.setSingleShot(true);
    connect(&m_deliver, &QTimer::timeout, this, &ReceiveQueue::Deliver);
}

void ReceiveQueue::SetLimit(qint64 bytes) {
    const QMutexLocker locker(&m_lock);
    m_limit = bytes;
}

qint64 ReceiveQueue::limit() const {
    const QMutexLocker locker(&m_lock);
    return m_limit;
}

qint64 ReceiveQueue::heldBytes() const {
    const QMutexLocker locker(&m_lock);
    return m_held;
}

bool ReceiveQueue::empty() const {
    const QMutexLocker locker(&m_lock);
    return m_entries.empty();
}

bool ReceiveQueue::PushDatagram(const QByteArray& datagram, quint16 otherPort) {
    Entry entry{datagram};
    entry.otherPort = otherPort;
    bool fitted = false;
    {
        const QMutexLocker locker(&m_lock);
        // The cost is the bytes plus 96: with a limit of 1000 and 800 held, a datagram of 104
        // bytes just fits and one of 105 is dropped whole.
        fitted = m_held + Cost(entry) <= m_limit;
        if (fitted)
            Append(std::move(entry));
        else
            CountDropped(1);
    }
    Wake();
    return fitted;
}

void ReceiveQueue::PushBlocks(const QByteArray& blocks, int unitSize, const QString& unparsedBefore) {
    {
        const QMutexLocker locker(&m_lock);
        if (!unparsedBefore.isEmpty())
            Append(Entry{{}, 0, 0, unparsedBefore, Line::Unparsed});
        // Lines are appended without a look at the limit, so room can be negative; the clamp then
        // keeps no block. With room 250 and five blocks of 100, two are kept and three counted as
        // dropped. unitSize must be above zero, as it divides.
        const qint64 room = m_limit - m_held - kEntryOverhead;
        const qint64 units = blocks.size() / unitSize;
        const qint64 fitting = std::clamp<qint64>(room / unitSize, 0, units);
        if (fitting > 0)
            Append(Entry{fitting == units ? blocks : blocks.left(fitting * unitSize), unitSize});
        if (fitting < units)
            CountDropped(units - fitting);
    }
    Wake();
}

void ReceiveQueue::PushNotice(const QString& line) {
    {
        const QMutexLocker locker(&m_lock);
        Append(Entry{{}, 0, 0, line, Line::Notice});
    }
    Wake();
}

void ReceiveQueue::Clear() {
    {
        const QMutexLocker locker(&m_lock);
        m_entries.clear();
        m_held = 0;
    }
    // A QTimer must be stopped from its own thread, so Clear belongs on the queue's thread. Drops
    // not yet reported stay counted.
    m_deliver.stop();
}

void ReceiveQueue::Hold(bool held) {
    bool start = false;
    {
        const QMutexLocker locker(&m_lock);
        m_holding = held;
        // Pushes made while held did not start the timer, so the release has to.
        start = !held && !m_entries.empty();
    }
    if (start)
        m_deliver.start(0);
}

void ReceiveQueue::Append(Entry entry) {
    m_held += Cost(entry);
    m_entries.push_back(std::move(entry));
}

void ReceiveQueue::CountDropped(qint64 units) {
    m_unreportedDrops += units;
}

// On the queue's thread drops are reported at once and delivery starts on the next turn;
// a reading thread leaves one wake-up on its way, which does both.
void ReceiveQueue::Wake() {
    if (QThread::currentThread() == thread()) {
        ReportDrops();
        const QMutexLocker locker(&m_lock);
        if (!m_entries.empty() && !m_holding && !m_deliver.isActive())
            m_deliver.start(0);
        return;
    }
    {
        const QMutexLocker locker(&m_lock);
        if (m_wakePosted)
            return;
        m_wakePosted = true;
    }
    QMetaObject::invokeMethod(this, "TakeWake", Qt::QueuedConnection);
}

void ReceiveQueue::TakeWake() {
    {
        const QMutexLocker locker(&m_lock);
        // Reset before Wake looks at the entries: a push from another thread after this posts its
        // own wake, so no entry is left without one.
        m_wakePosted = false;
    }
    Wake();
}

void ReceiveQueue::ReportDrops() {
    qint64 units = 0;
    {
        const QMutexLocker locker(&m_lock);
        // Reading and zeroing under one lock keeps a drop counted meanwhile from being lost or
        // reported twice.
        std::swap(units, m_unreportedDrops);
    }
    if (units > 0)
        emit dropped(units);
}

bool ReceiveQueue::TakeNext(QByteArray* unit, QString* text, Line* line, quint16* otherPort) {
    const QMutexLocker locker(&m_lock);
    if (m_holding || m_entries.empty())
        return false;
    Entry& front = m_entries.front();
    *line = front.line;
    if (front.line != Line::None) {
        m_held -= Cost(front);
        *text = std::move(front.text);
        m_entries.pop_front();
        return true;
    }
    *otherPort = front.otherPort;
    // A datagram or an entry's last block ends the entry and gives back its overhead too. Three
    // blocks of 100 return 100, 100 and 196, the 396 that Append charged.
    if (front.unitSize == 0 || front.offset + front.unitSize >= front.bytes.size()) {
        *unit = front.unitSize == 0 ? std::move(front.bytes) : front.bytes.mid(front.offset);
        // The size comes from unit because a datagram's bytes have just been moved out of the
        // entry.
        m_held -= unit->size() + kEntryOverhead;
        m_entries.pop_front();
        return true;
    }
    *unit = front.bytes.mid(front.offset, front.unitSize);
    front.offset += front.unitSize;
    m_held -= front.unitSize;
    return true;
}

// Handlers may push or clear meanwhile, so the front is taken afresh each time.
void ReceiveQueue::Deliver() {
    ReportDrops();
    QElapsedTimer slice;
    slice.start();
    QByteArray unit;
    QString text;
    Line line = Line::None;
    quint16 otherPort = 0;
    // The clock is tested first; the other way round, an entry taken as the time ran out would be
    // lost without being emitted.
    while (slice.elapsed() < kSliceMs && TakeNext(&unit, &text, &line, &otherPort)) {
        switch (line) {
        case Line::None:
            emit unitReady(std::exchange(unit, QByteArray()), otherPort);
            break;
        case Line::Unparsed:
            emit unparsed(std::exchange(text, QString()));
            break;
        case Line::Notice:
            emit notice(std::exchange(text, QString()));
            break;
        }
    }
    const QMutexLocker locker(&m_lock);
    if (!m_entries.empty() && !m_holding)
        m_deliver.start(0);
}

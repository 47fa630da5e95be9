#include "session/ReceiveQueue.h"

#include "session/NumberSettings.h"

#include <QElapsedTimer>
#include <QSettings>

#include <algorithm>

ReceiveQueue::ReceiveQueue(QObject* parent) : QObject(parent), m_limit(ConfiguredLimit()) {
    m_deliver.setSingleShot(true);
    connect(&m_deliver, &QTimer::timeout, this, &ReceiveQueue::Deliver);
}

qint64 ReceiveQueue::ConfiguredLimit() {
    return varno::ReadNumberSetting(QSettings(), varno::settings::kReceiveQueueBytes);
}

bool ReceiveQueue::PushDatagram(const QByteArray& datagram) {
    Entry entry{datagram};
    if (m_held + Cost(entry) > m_limit) {
        emit dropped(1);
        return false;
    }
    Append(std::move(entry));
    return true;
}

void ReceiveQueue::PushBlocks(const QByteArray& blocks, int unitSize, const QString& unparsedBefore) {
    if (!unparsedBefore.isEmpty())
        Append(Entry{{}, 0, 0, unparsedBefore});
    const qint64 room = m_limit - m_held - kEntryOverhead;
    const qint64 units = blocks.size() / unitSize;
    const qint64 fitting = std::clamp<qint64>(room / unitSize, 0, units);
    if (fitting > 0)
        Append(Entry{fitting == units ? blocks : blocks.left(fitting * unitSize), unitSize});
    if (fitting < units)
        emit dropped(units - fitting);
}

void ReceiveQueue::Clear() {
    m_entries.clear();
    m_held = 0;
    m_deliver.stop();
}

void ReceiveQueue::Hold(bool held) {
    m_holding = held;
    if (!held && !m_entries.empty())
        m_deliver.start(0);
}

void ReceiveQueue::Append(Entry entry) {
    m_held += Cost(entry);
    m_entries.push_back(std::move(entry));
    if (!m_deliver.isActive() && !m_holding)
        m_deliver.start(0);
}

// Handlers may push or clear meanwhile, so the front is looked up again each time.
void ReceiveQueue::Deliver() {
    if (m_holding)
        return;
    QElapsedTimer slice;
    slice.start();
    while (!m_entries.empty() && slice.elapsed() < kSliceMs) {
        Entry& front = m_entries.front();
        if (!front.unparsed.isEmpty()) {
            const QString line = std::move(front.unparsed);
            m_held -= Cost(front);
            m_entries.pop_front();
            emit unparsed(line);
            continue;
        }
        if (front.unitSize == 0 || front.offset + front.unitSize >= front.bytes.size()) {
            const QByteArray unit =
                front.unitSize == 0 ? std::move(front.bytes) : front.bytes.mid(front.offset);
            m_held -= unit.size() + kEntryOverhead;
            m_entries.pop_front();
            emit unitReady(unit);
            continue;
        }
        const QByteArray unit = front.bytes.mid(front.offset, front.unitSize);
        front.offset += front.unitSize;
        m_held -= front.unitSize;
        emit unitReady(unit);
    }
    if (!m_entries.empty())
        m_deliver.start(0);
}

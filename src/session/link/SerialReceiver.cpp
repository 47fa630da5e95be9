#include "session/link/SerialReceiver.h"

SerialReceiver::SerialReceiver(QObject* parent) : QObject(parent) {
    m_poll.setInterval(varno::SerialStreamCutter::kPollMs);
    m_poll.setTimerType(Qt::PreciseTimer);
    connect(&m_poll, &QTimer::timeout, this, &SerialReceiver::Poll);
}

void SerialReceiver::Start() {
    m_cutter.Reset();
    m_poll.start();
}

// Bytes that arrived since the last poll are still shown: the link ending is no reason
// to lose them.
void SerialReceiver::Stop() {
    m_poll.stop();
    for (const varno::SerialBatch& batch : m_cutter.Drain())
        emit batchReady(batch);
}

void SerialReceiver::Feed(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    m_cutter.Feed(varno::ByteView(data, static_cast<std::size_t>(bytes.size())));
}

void SerialReceiver::Poll() {
    if (auto batch = m_cutter.Poll())
        emit batchReady(*batch);
}

#include "session/SerialLink.h"

#include "protocol/serial/SerialStreamCutter.h"
#include "session/CSerialPort.h"
#include "session/ReceiveQueue.h"
#include "session/SerialReceiver.h"

SerialLink::SerialLink(QObject* parent)
    : varno::Link(parent), m_port(new CSerialPort(this)), m_receiver(new SerialReceiver(this)),
      m_queue(new ReceiveQueue(this)) {
    connect(m_port, &CSerialPort::BytesReceived, m_receiver, &SerialReceiver::Feed);
    connect(m_port, &CSerialPort::PortGone, this, &varno::Link::Gone);
    connect(m_receiver, &SerialReceiver::BatchReady, this, &SerialLink::OnBatch);
    connect(m_queue, &ReceiveQueue::Unit, this, &varno::Link::Received);
    connect(m_queue, &ReceiveQueue::Unparsed, this, &varno::Link::Unparsed);
    connect(m_queue, &ReceiveQueue::Dropped, this, &varno::Link::Dropped);
}

bool SerialLink::Open(const QString& device) {
    m_lastError.clear();
    if (!m_port->OpenPort(device)) {
        m_lastError = m_port->lastError();
        return false;
    }
    m_port->StartCommThread();
    m_receiver->Start();
    return true;
}

void SerialLink::Close() {
    m_lastError.clear();
    m_receiver->Stop();
    try {
        m_port->ClosePort();
    } catch (const CSerialException& failure) {
        m_lastError = failure.ErrorText();
    }
}

bool SerialLink::isOpen() const {
    return m_port->isOpen();
}

varno::Bytes SerialLink::Framed(varno::ByteView frame) const {
    return varno::Bytes(frame.begin(), frame.end());
}

// Writes are queued whole; the line never refuses them.
bool SerialLink::Transmit(const varno::Bytes& bytes) {
    m_port->RequestWrite(bytes, true);
    return true;
}

// A batch may hold megabytes of blocks: they are handed on in slices, and what the
// bounded queue cannot hold is dropped and counted.
void SerialLink::OnBatch(const varno::SerialBatch& batch) {
    const QString skipLine = QString::fromStdString(varno::SkipLineText(batch.skipped));
    const QByteArray blocks(reinterpret_cast<const char*>(batch.blocks.data()),
                            static_cast<qsizetype>(batch.blocks.size()));
    m_queue->PushBlocks(blocks, static_cast<int>(varno::SerialStreamCutter::kBlockSize), skipLine);
}

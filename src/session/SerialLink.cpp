#include "session/SerialLink.h"

#include "protocol/serial/SerialStreamCutter.h"
#include "session/CSerialPort.h"
#include "session/CaptureRecorder.h"
#include "session/SerialOpenFailure.h"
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
        const QString path = DevicePathOf(device);
        m_lastError = varno::SerialOpenFailureText(m_port->lastErrorCode(), m_port->lastError(), path,
                                                   varno::ProbeDevice(path));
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

// Writes are queued whole; only a closed or failing port refuses them.
bool SerialLink::Transmit(const varno::Bytes& bytes) {
    if (!m_port->RequestWrite(bytes, true))
        return false;
    Record(varno::CaptureRecorder::Direction::Sent, bytes);
    return true;
}

void SerialLink::Record(varno::capture::Direction direction, varno::ByteView bytes) {
    varno::CaptureRecorder* capture = captureRecorder();
    if (!capture || !capture->isRecording() || bytes.empty())
        return;
    capture->recordSerial(direction, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())));
}

// One record per frame the console decodes; bytes it could not cut are recorded too, as they
// arrived, so the capture holds everything the line carried. A batch may hold megabytes of
// blocks: they are handed on in slices, and what the bounded queue cannot hold is dropped and
// counted.
void SerialLink::OnBatch(const varno::SerialBatch& batch) {
    Record(varno::CaptureRecorder::Direction::Received, batch.skipped);
    for (std::size_t i = 0; i < batch.blockCount(); ++i)
        Record(varno::CaptureRecorder::Direction::Received, batch.block(i));
    const QString skipLine = QString::fromStdString(varno::SkipLineText(batch.skipped));
    const QByteArray blocks(reinterpret_cast<const char*>(batch.blocks.data()),
                            static_cast<qsizetype>(batch.blocks.size()));
    m_queue->PushBlocks(blocks, static_cast<int>(varno::SerialStreamCutter::kBlockSize), skipLine);
}

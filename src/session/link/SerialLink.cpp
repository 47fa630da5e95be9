#include "session/link/SerialLink.h"

#include "platform/SerialDevice.h"
#include "protocol/serial/SerialStreamCutter.h"
#include "session/link/SerialOpenFailure.h"
#include "session/link/SerialReceiver.h"
#include "session/receive/ReceiveQueue.h"
#include "session/recording/CaptureRecorder.h"

#include <QSerialPortInfo>

#include <type_traits>

SerialLink::SerialLink(QObject* parent, qint64 queueLimitBytes)
    : varno::Link(parent), m_receiver(new SerialReceiver(this)), m_queue(new ReceiveQueue(this)) {
    m_queue->SetLimit(queueLimitBytes);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::HandOnReceived);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::OnPortError);
    connect(m_receiver, &SerialReceiver::batchReady, this, &SerialLink::OnBatch);
    connect(m_queue, &ReceiveQueue::unitReady, this, &varno::Link::received);
    connect(m_queue, &ReceiveQueue::unparsed, this, &varno::Link::unparsed);
    connect(m_queue, &ReceiveQueue::dropped, this, &varno::Link::dropped);
    connect(m_queue, &ReceiveQueue::notice, this, &varno::Link::notice);
    m_listed = ListedPorts();
    m_portPoll.setInterval(kPortPollMs);
    connect(&m_portPoll, &QTimer::timeout, this, [this] {
        QStringList listed = ListedPorts();
        if (listed == m_listed)
            return;
        m_listed = std::move(listed);
        emit portsChanged(m_listed);
    });
    m_portPoll.start();
}

bool SerialLink::Open(const QString& device) {
    ++m_openings;
    m_lastError.clear();
    m_watching = false;
    m_receiveEnabled = false;
    if (m_port.isOpen())
        m_port.close();
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite) || !Configure()) {
        const QSerialPort::SerialPortError code = m_port.error();
        const QString systemText = m_port.errorString();
        if (m_port.isOpen())
            m_port.close();
        const QString path = DevicePath(device);
        m_lastError = varno::SerialOpenFailureText(code, systemText, path, varno::ProbeDevice(path));
        return false;
    }
    m_watching = true;
    m_receiver->Start();
    HandOnReceived();
    return true;
}

// Bytes left in the driver from before this opening belong to nobody.
bool SerialLink::Configure() {
    return m_port.setBaudRate(kBaudRate) && m_port.setDataBits(QSerialPort::Data8) &&
           m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop) &&
           m_port.setFlowControl(QSerialPort::NoFlowControl) && m_port.clear();
}

void SerialLink::Close() {
    m_lastError.clear();
    m_receiver->Stop();
    m_watching = false;
    m_receiveEnabled = false;
    if (!m_port.isOpen())
        return;
    m_port.clearError();
    m_port.flush();
    const QSerialPort::SerialPortError error = m_port.error();
    const QString text = m_port.errorString();
    m_port.close();
    if (error != QSerialPort::NoError && error != QSerialPort::UnsupportedOperationError)
        m_lastError = text;
}

void SerialLink::NoteAfterReceived(const QString& line) {
    m_queue->PushNotice(line);
}

namespace {

// The port's handle is a descriptor on Linux and a pointer on Windows.
template <typename Handle> std::intptr_t AsWord(Handle handle) {
    if constexpr (std::is_pointer_v<Handle>)
        return reinterpret_cast<std::intptr_t>(handle);
    else
        return static_cast<std::intptr_t>(handle);
}

} // namespace

// Writes are queued whole; only a closed or failing port refuses them.
bool SerialLink::Transmit(const varno::Bytes& bytes) {
    if (!m_port.isOpen())
        return false;
    m_receiveEnabled = true;
    const auto size = static_cast<qint64>(bytes.size());
    const bool queued =
        bytes.empty() || m_port.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
    // On the line now, not when the event loop next runs: a stalled loop would otherwise
    // send commands back to back that the send gate spaced. A full line is left to the
    // event loop, as the port takes a refused write for a vanished device.
    if (queued && !bytes.empty() && varno::platform::SerialLineHasRoom(AsWord(m_port.handle())))
        m_port.flush();
    HandOnReceived();
    if (!queued)
        return false;
    Record(varno::CaptureRecorder::Direction::Sent, bytes);
    return true;
}

// Until the first write asks for them, received bytes wait in the port's buffer.
void SerialLink::HandOnReceived() {
    if (!m_watching || !m_receiveEnabled || !m_port.isOpen())
        return;
    const QByteArray bytes = m_port.readAll();
    if (!bytes.isEmpty())
        m_receiver->Feed(bytes);
}

// Modem-line calls on a pseudo-terminal fail harmlessly; only a vanished device ends the
// link. A pseudo-terminal whose far end closed reports failed reads instead, and its
// device file is gone. The port is let go from the event loop, not from inside its own
// notification.
void SerialLink::OnPortError(QSerialPort::SerialPortError error) {
    if (!m_watching)
        return;
    const bool vanished = error == QSerialPort::ResourceError ||
                          (error == QSerialPort::ReadError && !DeviceExists(m_port.portName()));
    if (!vanished)
        return;
    m_watching = false;
    QMetaObject::invokeMethod(
        this,
        [this, opening = m_openings] {
            if (opening != m_openings)
                return; // another device was opened meanwhile; this one is closed already
            // What was read before the device went away goes to the queue ahead of the notice
            // the session puts there on gone(): the port's rest and the cutter's unfinished poll.
            if (m_receiveEnabled)
                if (const QByteArray rest = m_port.readAll(); !rest.isEmpty())
                    m_receiver->Feed(rest);
            m_receiver->Stop();
            m_port.close();
            emit gone();
        },
        Qt::QueuedConnection);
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

QStringList SerialLink::ListedPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

QString SerialLink::DevicePath(const QString& portName) {
    return QString::fromStdString(varno::platform::SerialDevicePath(portName.toStdString()));
}

bool SerialLink::DeviceExists(const QString& portName) {
    return varno::platform::SerialDeviceExists(DevicePath(portName).toStdString());
}

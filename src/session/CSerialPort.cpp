#include "session/CSerialPort.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <poll.h>

CSerialException::CSerialException(QSerialPort::SerialPortError code, const QString& text)
    : m_code(code), m_text(text), m_what(text.toStdString()) {}

CSerialPort::CSerialPort(QObject* parent) : QObject(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &CSerialPort::HandOnReceived);
    connect(&m_port, &QSerialPort::errorOccurred, this, &CSerialPort::OnError);
}

bool CSerialPort::OpenPort(const QString& portName, const SerialSettings& settings) {
    ++m_openings;
    m_watching = false;
    m_receiveEnabled = false;
    if (m_port.isOpen())
        m_port.close();
    m_port.setPortName(portName);
    try {
        if (!m_port.open(QIODevice::ReadWrite))
            throw CSerialException(m_port.error(), m_port.errorString());
        Configure(settings);
    } catch (const CSerialException& failure) {
        m_lastError = failure.ErrorText();
        m_lastErrorCode = failure.code();
        if (m_port.isOpen())
            m_port.close();
        return false;
    }
    return true;
}

// Bytes left in the driver from before this opening belong to nobody.
void CSerialPort::Configure(const SerialSettings& settings) {
    const bool applied = m_port.setBaudRate(settings.baudRate) && m_port.setDataBits(settings.dataBits) &&
                         m_port.setParity(settings.parity) && m_port.setStopBits(settings.stopBits) &&
                         m_port.setFlowControl(settings.flowControl) && m_port.clear();
    if (!applied)
        throw CSerialException(m_port.error(), m_port.errorString());
}

void CSerialPort::StartCommThread() {
    m_watching = true;
    HandOnReceived();
}

namespace {

bool LineHasRoom(int descriptor) {
    pollfd line{descriptor, POLLOUT, 0};
    return ::poll(&line, 1, 0) == 1 && (line.revents & POLLOUT);
}

} // namespace

bool CSerialPort::RequestWrite(varno::ByteView bytes, bool receiveEnabled) {
    if (!m_port.isOpen())
        return false;
    m_receiveEnabled = receiveEnabled;
    const auto size = static_cast<qint64>(bytes.size());
    const bool queued =
        bytes.empty() || m_port.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
    // On the line now, not when the event loop next runs: a stalled loop would otherwise
    // send commands back to back that the send gate spaced. A full line is left to the
    // event loop, as the port takes a refused write for a vanished device.
    if (queued && !bytes.empty() && LineHasRoom(m_port.handle()))
        m_port.flush();
    HandOnReceived();
    return queued;
}

void CSerialPort::ClosePort() {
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
        throw CSerialException(error, text);
}

// Until the first write asks for them, received bytes wait in the port's buffer.
void CSerialPort::HandOnReceived() {
    if (!m_watching || !m_receiveEnabled || !m_port.isOpen())
        return;
    const QByteArray bytes = m_port.readAll();
    if (!bytes.isEmpty())
        emit BytesReceived(bytes);
}

// Modem-line calls on a pseudo-terminal fail harmlessly; only a vanished device ends the
// link. A pseudo-terminal whose far end closed reports failed reads instead, and its
// device file is gone. The port is let go from the event loop, not from inside its own
// notification.
void CSerialPort::OnError(QSerialPort::SerialPortError error) {
    if (!m_watching)
        return;
    const bool gone =
        error == QSerialPort::ResourceError ||
        (error == QSerialPort::ReadError && !QFileInfo::exists(DevicePathOf(m_port.portName())));
    if (!gone)
        return;
    m_watching = false;
    QMetaObject::invokeMethod(
        this,
        [this, opening = m_openings] {
            if (opening != m_openings)
                return; // another device was opened meanwhile; this one is closed already
            m_port.close();
            emit PortGone();
        },
        Qt::QueuedConnection);
}

QStringList EnumeratePorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

QString DevicePathOf(const QString& portName) {
    return portName.startsWith(u'/') ? portName : QStringLiteral("/dev/") + portName;
}

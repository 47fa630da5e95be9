#pragma once

#include "protocol/Bytes.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <exception>
#include <string>

// A failing port operation: the port's error code and the system's text for it.
class CSerialException : public std::exception {
public:
    CSerialException(QSerialPort::SerialPortError code, const QString& text);

    const char* what() const noexcept override { return m_what.c_str(); }
    QSerialPort::SerialPortError code() const { return m_code; }
    // The system's message for the error.
    QString ErrorText() const { return m_text; }

private:
    QSerialPort::SerialPortError m_code;
    QString m_text;
    std::string m_what;
};

// Line settings of an opening; the defaults are the gateway's.
struct SerialSettings {
    qint32 baudRate = 921600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
};

// The serial port on the event loop. Received bytes are handed on as they come, once
// the first write asked for them; writes are queued whole, however long, start at once
// and never disturb bytes already received.
class CSerialPort : public QObject {
    Q_OBJECT
public:
    explicit CSerialPort(QObject* parent = nullptr);

    // Opens a listed port name ("ttyUSB0") or a device path ("/dev/pts/3"); any earlier
    // opening is closed first. False when the device is missing, locked or refuses the settings.
    bool OpenPort(const QString& portName, const SerialSettings& settings = {});
    // Starts watching the port; no thread is needed, the event loop delivers.
    void StartCommThread();
    // Queues the bytes for the line; receiveEnabled lets received bytes through from now on.
    // False when the port is closed or refused the bytes.
    bool RequestWrite(varno::ByteView bytes, bool receiveEnabled = true);
    // Throws CSerialException when the port reports an error while letting go.
    void ClosePort();

    bool isOpen() const { return m_port.isOpen(); }
    // Why the last OpenPort failed: the system's text and the port's error.
    const QString& lastError() const { return m_lastError; }
    QSerialPort::SerialPortError lastErrorCode() const { return m_lastErrorCode; }

signals:
    void BytesReceived(const QByteArray& bytes);
    // The device went away while open (unplugged, far end of a pseudo-terminal closed).
    void PortGone();

private:
    void Configure(const SerialSettings& settings);
    void HandOnReceived();
    void OnError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    bool m_watching = false;
    quint64 m_openings = 0; // tells a late notice of a vanished device from the port opened since
    bool m_receiveEnabled = false;
    QString m_lastError;
    QSerialPort::SerialPortError m_lastErrorCode = QSerialPort::NoError;
};

// The serial ports the system lists, by port name, in the system's order.
QStringList EnumeratePorts();
// The device file behind a port name or path.
QString DevicePathOf(const QString& portName);

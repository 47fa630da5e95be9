#pragma once

#include "protocol/capture/PcapngFormat.h"
#include "session/SessionSettings.h"
#include "session/link/Link.h"

#include <QSerialPort>
#include <QStringList>
#include <QTimer>

class ReceiveQueue;
class SerialReceiver;

namespace varno {
struct SerialBatch;
}

// The serial side of the console: the port at the gateway's line settings (921600 8N1, no
// flow control) and the stream cut into 32-byte blocks. Frames go out as they are, queued
// whole however long; received bytes are handed on once the first write asked for them.
class SerialLink : public varno::Link {
    Q_OBJECT
public:
    explicit SerialLink(QObject* parent = nullptr,
                        qint64 queueLimitBytes = SessionSettings::kDefaultReceiveQueueBytes);

    // A listed port name ("ttyUSB0") or a typed device path ("/dev/pts/3"); an earlier
    // opening is closed first. False when the device is missing, locked or refuses the
    // settings, lastError() saying why in the operator's words.
    bool Open(const QString& device) override;
    // Stops cutting (what arrived is still handed on) and lets the port go.
    void Close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    varno::LinkMode mode() const override { return varno::LinkMode::Serial; }
    varno::Bytes Framed(varno::ByteView frame) const override { return {frame.begin(), frame.end()}; }
    bool Transmit(const varno::Bytes& bytes) override;
    // After what was cut before it, however far the queue is behind.
    void NoteAfterReceived(const QString& line) override;

    QString lastError() const override { return m_lastError; }

    // The serial ports the system lists, by port name, in the system's order.
    static QStringList ListedPorts();
    // The device behind a port name or path: "/dev/ttyUSB0" on Linux, "COM12" on Windows.
    static QString DevicePath(const QString& portName);
    // Whether that device is there now.
    static bool DeviceExists(const QString& portName);

    static constexpr qint32 kBaudRate = 921600;
    // How often the system's list of ports is looked at.
    static constexpr int kPortPollMs = 1000;

signals:
    // The system's list of ports changed (a device was plugged in or out).
    void portsChanged(const QStringList& listed);

private:
    bool Configure();
    void HandOnReceived();
    void OnPortError(QSerialPort::SerialPortError error);
    void OnBatch(const varno::SerialBatch& batch);
    void Record(varno::capture::Direction direction, varno::ByteView bytes);

    QSerialPort m_port;
    QTimer m_portPoll;
    QStringList m_listed;
    SerialReceiver* m_receiver = nullptr;
    ReceiveQueue* m_queue = nullptr; // cut, not yet handed on
    bool m_watching = false;
    bool m_receiveEnabled = false;
    quint64 m_openings = 0; // tells a late notice of a vanished device from the port opened since
    QString m_lastError;
};

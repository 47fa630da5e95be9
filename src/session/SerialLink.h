#pragma once

#include "protocol/capture/PcapngFormat.h"
#include "session/Link.h"

#include <QStringList>

class CSerialPort;
class ReceiveQueue;
class SerialReceiver;

namespace varno {
struct SerialBatch;
}

// The serial side of the console: the port at the gateway's line settings and the
// stream cut into 32-byte blocks. Frames go out as they are.
class SerialLink : public varno::Link {
    Q_OBJECT
public:
    explicit SerialLink(QObject* parent = nullptr);

    // A listed port name or a typed device path.
    bool Open(const QString& device) override;
    // Stops cutting (what arrived is still handed on) and lets the port go.
    void Close() override;
    bool isOpen() const override;
    varno::LinkMode mode() const override { return varno::LinkMode::Serial; }
    varno::Bytes Framed(varno::ByteView frame) const override;
    bool Transmit(const varno::Bytes& bytes) override;

    QString lastError() const override { return m_lastError; }

private:
    void OnBatch(const varno::SerialBatch& batch);
    void Record(varno::capture::Direction direction, varno::ByteView bytes);

    CSerialPort* m_port = nullptr;
    SerialReceiver* m_receiver = nullptr;
    ReceiveQueue* m_queue = nullptr; // cut, not yet handed on
    QString m_lastError;
};

#pragma once

#include "protocol/Bytes.h"
#include "protocol/LinkMode.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace varno {

class CaptureRecorder;

// One way to the gateway. Each link adds its own framing to what it sends and hands on
// what it receives in the units the decoder reads: a datagram, or a 32-byte block.
class Link : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Where: the local port over UDP, the device over serial. False when it cannot open.
    virtual bool Open(const QString& where) = 0;
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;
    virtual LinkMode mode() const = 0;

    // A command frame as this link carries it (the UDP prefix, or nothing).
    virtual Bytes Framed(ByteView frame) const = 0;
    // Bytes as they stand; false when the system refused them.
    virtual bool Transmit(const Bytes& bytes) = 0;
    // The peer as typed (address, port); links with a single peer ignore it.
    virtual void SetPeer(const QString& address, const QString& port) {
        Q_UNUSED(address);
        Q_UNUSED(port);
    }
    // `line` comes by `notice` after every unit received so far: a link that hands on later
    // than it receives keeps it in its place among them.
    virtual void NoteAfterReceived(const QString& line) { emit notice(line); }
    // The system's text for the last failure to open or close; empty when there was none.
    virtual QString lastError() const { return {}; }
    // What goes onto the wire and what comes off it is also written there while it records;
    // recorded here, at the boundary, so no send path can bypass it.
    virtual void SetCaptureRecorder(CaptureRecorder* recorder) { m_capture = recorder; }

signals:
    // One unit to decode, in arrival order; otherPort: the UDP sender's port when it is
    // not the peer's own, else 0.
    void received(const QByteArray& unit, quint16 otherPort = 0);
    // Bytes of the stream the link could not cut into units, as a display line.
    void unparsed(const QString& line);
    // The device went away while open.
    void gone();
    // Nothing listens where the link sends (UDP: the peer answered "port unreachable"); the
    // peer as address:port.
    void refused(const QString& peer);
    // A line about the link, in its place among the received units (NoteAfterReceived).
    void notice(const QString& line);
    // Units lost because they came faster than they could be taken (by the console's
    // bounded queue or, where the system counts them, by the system itself).
    void dropped(qint64 units);

protected:
    CaptureRecorder* captureRecorder() const { return m_capture; }

private:
    CaptureRecorder* m_capture = nullptr;
};

} // namespace varno

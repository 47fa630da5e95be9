#pragma once

#include "protocol/capture/PcapngFormat.h"
#include "session/OutputFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace varno {

// Writes the frames of the active link into a pcapng file while a capture runs. Times are
// taken when a frame is recorded unless the caller passes its own. A link's reading thread
// records beside the thread that sends, starts and stops.
class CaptureRecorder {
public:
    using Direction = capture::Direction;

    ~CaptureRecorder();

    // "log/captureYYYYMMDD-HHMMSS.pcapng" under folder for the moment given.
    static QString DefaultPath(const QString& folder, const QString& logFolder, const QDateTime& moment);

    // Opens path and writes the file header; false with errorString() when the file cannot
    // be written. A file that is there is replaced as OutputFile does it.
    bool start(const QString& path);
    // The same, but the capture stays beside a file that is there until putInPlace, so one
    // stopped before leaves the old file as it was.
    bool startAside(const QString& path);
    bool putInPlace();
    void stop();
    bool isRecording() const;
    QString errorString() const;
    QString path() const;
    // Records written since the last start.
    qint64 recordCount() const;
    // Called once when a write fails and ends the capture (errorString() says why).
    void SetFailureHandler(std::function<void()> handler) { m_onFailure = std::move(handler); }

    // One datagram sent or received over UDP, with both ends.
    void recordUdp(const QHostAddress& fromAddress, quint16 fromPort, const QHostAddress& toAddress,
                   quint16 toPort, const QByteArray& datagram, std::optional<QDateTime> when = std::nullopt);
    // One frame sent, or one cut batch received, over the serial link.
    void recordSerial(Direction direction, const QByteArray& bytes,
                      std::optional<QDateTime> when = std::nullopt);

private:
    void record(const Bytes& block);
    // Both with m_lock held.
    bool write(const Bytes& bytes);
    void close();

    mutable QMutex m_lock;
    OutputFile m_file;
    QString m_error;
    qint64 m_records = 0;
    std::function<void()> m_onFailure;
};

} // namespace varno

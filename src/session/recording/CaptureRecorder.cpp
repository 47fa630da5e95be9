/*
 * Turns datagrams and serial frames into pcapng blocks and appends them to one output file; a
 * capture is running exactly while that file is open. startAside opens it and writes the header,
 * and putInPlace commits it. Threads meet at m_lock, which write and close expect to be held
 * already.
 */
#include "session/recording/CaptureRecorder.h"

#include "session/transcript/LogFolder.h"

#include <QDir>
#include <QFileInfo>

namespace varno {

namespace {

ByteView ViewOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

std::uint64_t Microseconds(const std::optional<QDateTime>& when) {
    const QDateTime moment = when.value_or(QDateTime::currentDateTimeUtc());
    // The time has whole milliseconds, so stamps move in steps of 1000: 1500 ms becomes 1500000.
    return static_cast<std::uint64_t>(moment.toMSecsSinceEpoch()) * 1000;
}

// Only IPv4 ends can be written as IPv4 packets; anything else is recorded as 0.0.0.0.
capture::Endpoint EndpointOf(const QHostAddress& address, quint16 port) {
    capture::Endpoint endpoint;
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    if (ok) {
        // High byte first: 0x0A000001 becomes 10, 0, 0, 1.
        endpoint.address = {static_cast<std::uint8_t>(v4 >> 24), static_cast<std::uint8_t>(v4 >> 16),
                            static_cast<std::uint8_t>(v4 >> 8), static_cast<std::uint8_t>(v4)};
    }
    endpoint.port = port;
    return endpoint;
}

} // namespace

CaptureRecorder::~CaptureRecorder() {
    stop();
}

QString CaptureRecorder::DefaultPath(const QString& folder, const QString& logFolder,
                                     const QDateTime& moment) {
    return QDir(folder).filePath(
        LogFilePath(logFolder, QStringLiteral("capture%1.pcapng").arg(moment.toString("yyyyMMdd-HHmmss"))));
}

bool CaptureRecorder::start(const QString& path) {
    return startAside(path) && putInPlace();
}

bool CaptureRecorder::startAside(const QString& path) {
    const QMutexLocker locker(&m_lock);
    // A capture still running ends here, even if the new file then cannot be opened.
    close();
    m_error.clear();
    m_records = 0;
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_error = m_file.Open(path);
    if (!m_error.isEmpty())
        return false;
    // The header bypasses record, so it is not counted, and its failure shows in the return value
    // without a call to the failure handler.
    return write(capture::CaptureFileHeader());
}

bool CaptureRecorder::putInPlace() {
    const QMutexLocker locker(&m_lock);
    if (!m_file.isOpen())
        return false;
    m_error = m_file.Commit();
    if (m_error.isEmpty())
        return true;
    // A failed commit ends the capture as well; m_error keeps the reason after the file is closed.
    m_file.Close();
    return false;
}

void CaptureRecorder::stop() {
    const QMutexLocker locker(&m_lock);
    close();
}

void CaptureRecorder::close() {
    m_file.Close();
}

bool CaptureRecorder::isRecording() const {
    const QMutexLocker locker(&m_lock);
    return m_file.isOpen();
}

QString CaptureRecorder::errorString() const {
    const QMutexLocker locker(&m_lock);
    return m_error;
}

QString CaptureRecorder::path() const {
    const QMutexLocker locker(&m_lock);
    return m_file.path();
}

qint64 CaptureRecorder::recordCount() const {
    const QMutexLocker locker(&m_lock);
    return m_records;
}

void CaptureRecorder::recordUdp(const QHostAddress& fromAddress, quint16 fromPort,
                                const QHostAddress& toAddress, quint16 toPort, const QByteArray& datagram,
                                std::optional<QDateTime> when) {
    // This check spares building a block while nothing is recorded. It lets go of the lock again,
    // which record needs to take for itself.
    if (!isRecording())
        return;
    record(capture::UdpRecord(Microseconds(when), EndpointOf(fromAddress, fromPort),
                              EndpointOf(toAddress, toPort), ViewOf(datagram)));
}

void CaptureRecorder::recordSerial(Direction direction, const QByteArray& bytes,
                                   std::optional<QDateTime> when) {
    if (!isRecording())
        return;
    record(capture::SerialRecord(Microseconds(when), direction, ViewOf(bytes)));
}

// A capture stopped between the caller's check and here records nothing.
void CaptureRecorder::record(const Bytes& block) {
    {
        const QMutexLocker locker(&m_lock);
        if (!m_file.isOpen())
            return;
        if (write(block)) {
            ++m_records;
            return;
        }
    }
    // Called with the lock released: QMutex is not recursive by default, so a handler asking for
    // errorString() would otherwise block itself. It runs on whichever thread was recording. The
    // file is closed by now, so later records return early and do not call it again.
    if (m_onFailure)
        m_onFailure();
}

// A failed write (disk full) ends the capture with its reason instead of leaving a
// truncated block behind silently.
bool CaptureRecorder::write(const Bytes& bytes) {
    // Each write replaces m_error, and an empty string means success.
    m_error = m_file.Write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (m_error.isEmpty())
        return true;
    m_file.Close();
    return false;
}

} // namespace varno

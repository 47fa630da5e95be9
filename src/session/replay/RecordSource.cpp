#include "session/replay/RecordSource.h"

#include "session/transcript/CodePage.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

namespace varno {

namespace {

// pcapng's section header, then classic pcap in both byte orders and both time resolutions.
bool IsCapture(const QByteArray& head) {
    static const QByteArray kMagics[] = {QByteArray::fromHex("0a0d0d0a"), QByteArray::fromHex("d4c3b2a1"),
                                         QByteArray::fromHex("a1b2c3d4"), QByteArray::fromHex("4d3cb2a1"),
                                         QByteArray::fromHex("a1b23c4d")};
    for (const QByteArray& magic : kMagics)
        if (head.startsWith(magic))
            return true;
    return false;
}

QByteArray WithoutLineEnd(QByteArray line) {
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

std::int64_t DayStartOf(const QString& path) {
    static const QRegularExpression kName(QStringLiteral("^data(\\d{8})\\.txt$"));
    const QFileInfo info(path);
    QDate day = QDate::fromString(kName.match(info.fileName()).captured(1), QStringLiteral("yyyyMMdd"));
    if (!day.isValid())
        day = info.lastModified().date();
    return day.startOfDay().toMSecsSinceEpoch();
}

bool RecordSource::Open(const QString& path, QString* error) {
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        *error = m_file.errorString();
        return false;
    }
    m_size = m_file.size();
    m_format = IsCapture(m_file.peek(4)) ? Format::Capture : Format::DayFile;
    if (m_format == Format::Capture)
        m_capture = std::make_unique<replay::CaptureReader>();
    else
        m_dayFile = std::make_unique<replay::DayFileReader>(DayStartOf(path));
    m_lastMs = m_format == Format::DayFile ? DayStartOf(path) : 0;
    return true;
}

std::optional<replay::RecordedItem> RecordSource::Next() {
    while (m_ready.empty()) {
        const bool more = m_format == Format::Capture ? FillFromCapture() : FillFromDayFile();
        if (!more)
            return std::nullopt;
    }
    replay::RecordedItem item = std::move(m_ready.front());
    m_ready.pop_front();
    m_lastMs = item.timeMs;
    return item;
}

// A frame when the reader holds one, else the next piece of the file; false at the end.
bool RecordSource::FillFromCapture() {
    if (std::optional<replay::RecordedFrame> frame = m_capture->Next()) {
        m_frameOffset = static_cast<qint64>(frame->offset);
        for (replay::RecordedItem& item : replay::ItemsOf(*frame))
            m_ready.push_back(std::move(item));
        return true;
    }
    if (m_finished || m_capture->stopped())
        return false;
    const QByteArray piece = m_file.read(kPieceBytes);
    if (piece.isEmpty()) {
        m_capture->Finish();
        m_finished = true;
        return true;
    }
    m_capture->Feed(ByteView(reinterpret_cast<const std::uint8_t*>(piece.constData()),
                             static_cast<std::size_t>(piece.size())));
    return true;
}

bool RecordSource::FillFromDayFile() {
    if (m_file.atEnd())
        return false;
    const QByteArray line = WithoutLineEnd(m_file.readLine(kLongestLine));
    const std::string text = FromLegacyCodePage(line).toStdString();
    if (std::optional<replay::DayFileEntry> entry = m_dayFile->Read(text))
        m_ready.push_back(replay::ItemOf(*entry, m_lastMs));
    return true;
}

const std::optional<replay::ReadStop>& RecordSource::stopped() const {
    static const std::optional<replay::ReadStop> kNone;
    return m_capture ? m_capture->stopped() : kNone;
}

std::uint64_t RecordSource::skippedPackets() const {
    return m_capture ? m_capture->skippedTotal() : 0;
}

} // namespace varno

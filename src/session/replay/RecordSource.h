#pragma once

#include "protocol/replay/CaptureReader.h"
#include "protocol/replay/DayFileReader.h"
#include "protocol/replay/RecordedItem.h"

#include <QFile>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

namespace varno {

// A capture or a day's file read item by item, a piece at a time: a file of several gigabytes
// is never held whole. Which of the two a file is, its first bytes tell.
class RecordSource {
public:
    enum class Format { Capture, DayFile };

    // False with the system's reason when the file cannot be read.
    bool Open(const QString& path, QString* error);
    std::optional<replay::RecordedItem> Next();

    Format format() const { return m_format; }
    // How far into the file the items handed out reach (a capture is read ahead a piece at a
    // time: its frames' own offsets tell), of its size.
    qint64 position() const { return m_format == Format::Capture ? m_frameOffset : m_file.pos(); }
    qint64 size() const { return m_size; }
    // Where and why a damaged or cut capture stopped; nothing while it reads or when it ended well.
    const std::optional<replay::ReadStop>& stopped() const;
    // Packets of a capture that are not the console's traffic (other protocols, link types).
    std::uint64_t skippedPackets() const;

    static constexpr qint64 kPieceBytes = 1 << 20;
    static constexpr qint64 kLongestLine = 1 << 20;

private:
    bool FillFromCapture();
    bool FillFromDayFile();

    QFile m_file;
    qint64 m_size = 0;
    Format m_format = Format::Capture;
    std::unique_ptr<replay::CaptureReader> m_capture;
    std::unique_ptr<replay::DayFileReader> m_dayFile;
    std::deque<replay::RecordedItem> m_ready;
    std::int64_t m_lastMs = 0;
    qint64 m_frameOffset = 0;
    bool m_finished = false;
};

// Local midnight of the day a day's file is named after (dataYYYYMMDD.txt), else of the day it
// was last written.
std::int64_t DayStartOf(const QString& path);

} // namespace varno

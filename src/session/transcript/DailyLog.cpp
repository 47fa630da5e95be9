#include "session/transcript/DailyLog.h"

#include "session/transcript/LineBreaks.h"
#include "session/transcript/LineTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace varno {

namespace {

// Writes until done or the first failure; the count is what reached the file.
qint64 WriteAll(QFile& file, const QByteArray& bytes, QString* error) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            *error = file.errorString();
            return done;
        }
        done += n;
    }
    return done;
}

// A folder that cannot be made shows in the file's own error, which names the reason.
QDir MadeFolder(const QString& folder) {
    QDir().mkpath(folder);
    return QDir(folder);
}

qint64 AppendToFile(const QString& path, const QByteArray& bytes, QString* error) {
    QFile file(path);
    // Unbuffered, so a full disk fails the write itself and is reported with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return 0;
    }
    return WriteAll(file, bytes, error);
}

} // namespace

DailyLog::DailyLog(Encode encode) : m_encode(std::move(encode)) {}

void DailyLog::Add(QStringView text, qint64 timeMs) {
    ForEachLinePiece(text, [&](QStringView piece, bool startsLine) {
        if (startsLine) {
            m_pending += QStringLiteral("\r\n");
            ++m_pendingLines;
        }
        if (piece.isEmpty())
            return;
        if (m_timePrefix && (startsLine || m_atLineStart))
            m_pending += TimePrefix(timeMs);
        m_pending += piece;
        m_atLineStart = false;
    });
    if (text.endsWith(u'\r') || text.endsWith(u'\n'))
        m_atLineStart = true;
    if (m_pending.size() >= kEncodeChunk)
        EncodePending();
}

void DailyLog::EncodePending() {
    m_encoded += m_encode(m_pending);
    m_pending.clear();
}

QString DailyLog::FileName(const QDate& day) {
    return QStringLiteral("data") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

QString DailyLog::Trailer(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("\r\n/*************保存的时间节点 %1-%2-%3 %4:%5:%6****************/\r\n")
        .arg(d.year(), 4, 10, QChar(u' '))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(t.hour(), 2, 10, QChar(u'0'))
        .arg(t.minute(), 2, 10, QChar(u'0'))
        .arg(t.second(), 2, 10, QChar(u'0'));
}

QString DailyLog::TimePrefix(qint64 timeMs) {
    // Each thread that stamps lines keeps its own look-up of the zone's offset.
    thread_local LocalTimeOfDay clock;
    return TimeOfDayText(clock.MsOfDay(timeMs));
}

DailyLog::SaveResult DailyLog::Save(const QString& folder, const QDateTime& now) {
    const qint64 aheadLines = m_writtenAheadLines;
    const QDir dir = MadeFolder(folder);
    SaveResult saved = Write(dir.filePath(m_tailName), dir.filePath(FileName(now.date())), Trailer(now));
    if (saved.ok) {
        saved.lines += aheadLines;
        m_writtenAheadLines = 0;
        m_last = saved;
    }
    return saved;
}

DailyLog::SaveResult DailyLog::WriteAhead(const QString& folder, const QDate& today) {
    const qint64 lines = m_pendingLines;
    const QDir dir = MadeFolder(folder);
    const SaveResult written = Write(dir.filePath(m_tailName), dir.filePath(FileName(today)), QString());
    if (written.ok)
        m_writtenAheadLines += lines;
    return written;
}

DailyLog::SaveResult DailyLog::SaveUnwrittenTo(const QString& path) {
    return Write(path, path, QString());
}

// The rest of an interrupted write goes first, into the file of the day it was begun in
// (in the folder now written to), so no byte is skipped and none is written twice.
DailyLog::SaveResult DailyLog::Write(const QString& tailPath, const QString& path, const QString& trailer) {
    QString error;
    if (!m_tail.isEmpty()) {
        m_tail.remove(0, AppendToFile(tailPath, m_tail, &error));
        if (!m_tail.isEmpty()) {
            m_last = SaveResult{false, tailPath, 0, error};
            return m_last;
        }
    }
    EncodePending();
    const QByteArray bytes = m_encoded + m_encode(trailer);
    const qint64 written = AppendToFile(path, bytes, &error);
    if (written == bytes.size()) {
        m_last = SaveResult{true, path, m_pendingLines, QString(), QFileInfo(path).size()};
        m_encoded.clear();
        m_pendingLines = 0;
        return m_last;
    }
    if (written > 0) { // what went out stays out, so the rest goes out unchanged
        m_tail = bytes.sliced(written);
        m_tailName = QFileInfo(path).fileName();
        m_encoded.clear();
        m_writtenAheadLines += m_pendingLines;
        m_pendingLines = 0;
    }
    m_last = SaveResult{false, path, 0, error};
    return m_last;
}

} // namespace varno

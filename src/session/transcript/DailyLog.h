#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>

namespace varno {

// The day's log file (data + yyyyMMdd + .txt in a folder): every text added reaches it
// exactly once, whatever the display keeps. A save appends what was not written yet and
// a time trailer; a save that stops midway continues from the first byte not written.
// Between saves, a write-ahead hands on what has piled up without a trailer, so the text
// waiting in memory stays small however fast lines come.
class DailyLog {
public:
    using Encode = std::function<QByteArray(const QString&)>;

    struct SaveResult {
        bool ok = false;
        QString file;         // path of the file written (or tried)
        qint64 lines = 0;     // lines of text the save wrote, the trailer not counted
        QString error;        // the system's reason when not ok
        qint64 fileBytes = 0; // the file's size after a write that went through
    };

    explicit DailyLog(Encode encode);

    // Line breaks become CR LF; with the time prefix on, each non-empty new line starts
    // with the local time of timeMs as "HH:MM:SS.mmm ".
    void Add(QStringView text, qint64 timeMs);
    void SetTimePrefix(bool on) { m_timePrefix = on; }

    SaveResult Save(const QString& folder, const QDateTime& now);
    // Appends what was not written yet to the day's file, without a trailer; the next save's
    // count of lines includes these.
    SaveResult WriteAhead(const QString& folder, const QDate& today);
    // Writes what was never written, without a trailer, into one file and forgets it on success.
    SaveResult SaveUnwrittenTo(const QString& path);

    qint64 unwrittenLines() const { return m_pendingLines; }
    // Lines added since the last save with its trailer, written ahead or not.
    qint64 linesSinceSave() const { return m_pendingLines + m_writtenAheadLines; }
    // Text waiting in memory: encoded bytes and characters not encoded yet.
    qint64 unwrittenBytes() const { return m_encoded.size() + m_pending.size() + m_tail.size(); }
    const SaveResult& lastSave() const { return m_last; }

    static QString FileName(const QDate& day);
    static QString Trailer(const QDateTime& now);
    static QString TimePrefix(qint64 timeMs);

    // Text is encoded in pieces of this many characters as it comes, so a save under heavy
    // traffic does not convert a whole second's text at once.
    static constexpr qsizetype kEncodeChunk = 32 * 1024;
    // A day's file past this size is said in the status bar; every line is still written.
    static constexpr qint64 kLargeFileBytes = qint64{1} << 30;

private:
    void EncodePending();
    SaveResult Write(const QString& tailPath, const QString& path, const QString& trailer);

    Encode m_encode;
    bool m_timePrefix = false;
    bool m_atLineStart = false; // the last text added ended with a line break
    QString m_pending;          // added, not yet encoded
    QByteArray m_encoded;       // added and encoded, not yet handed to a write
    qint64 m_pendingLines = 0;
    qint64 m_writtenAheadLines = 0; // written since the last save's trailer
    QByteArray m_tail;              // the rest of a write that stopped midway
    QString m_tailName;             // file name the rest belongs to
    SaveResult m_last;
};

} // namespace varno

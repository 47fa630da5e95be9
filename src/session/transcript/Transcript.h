#pragma once

#include "session/receive/TurnReport.h"
#include "session/thread/Guarded.h"
#include "session/thread/JobThread.h"
#include "session/transcript/DailyLog.h"
#include "session/transcript/DayFileWriter.h"
#include "session/transcript/LineKind.h"
#include "session/transcript/LineStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <vector>

class ConsoleSession;

namespace varno {

// The session's lines as they are kept: the scrollback (the latest lines, for views to read)
// and the day's file, which gets every line exactly once. Once a second the file is saved
// with a time trailer when 1000 lines have come since the last save, else what came is
// written ahead without one; text piling up past kWriteAheadBytes goes out at once. A save
// asked for adds the trailer. The file is encoded and written on a thread of its own; lines
// are handed to it in batches, and a save asked for waits for it. Front ends show what it
// reports (saved, failed) and ask for saves; they never write the file themselves.
class Transcript : public QObject {
    Q_OBJECT
public:
    // encode turns text into the file's bytes; folder is where the day's file lies.
    Transcript(DailyLog::Encode encode, LineStore store, QString folder, QObject* parent = nullptr);

    // Every line the session shows comes here.
    void Listen(const ConsoleSession& session);
    // Text may use "\r\n" line breaks; each starts a new line.
    void Append(const QString& text, LineKind kind = LineKind::Info);
    // Empties the scrollback; lines not yet written still reach the file.
    void ClearScrollback() {
        m_store.Write([](LineStore& store) { store.Clear(); });
    }
    // With the time on, each line in the file starts with its local time.
    void SetTimePrefix(bool on);
    // While off, lines reach the scrollback only: a replayed record is not the day's traffic (and
    // today's file may be the very record being read).
    void SetWritesDayFile(bool on);

    // Saves asked for: every failure is reported.
    DailyLog::SaveResult Save() { return SaveInto(m_folder); }
    DailyLog::SaveResult SaveInto(const QString& folder);
    // Closing while the file cannot be written: what was never written goes into a file of
    // its own in the user's state folder ($XDG_STATE_HOME/varno or ~/.local/state/varno).
    DailyLog::SaveResult SaveUnwrittenToFallback();
    // The once-a-second step; runs on its own timer.
    void Tick();
    // Hands over what waits, waits until the file's thread has done everything it was
    // given and delivers what it reported.
    void WaitForWrites();

    // The last write failed; automatic writes report only the first failure of a streak.
    bool failing() const { return m_failing; }
    // Read from any thread under its short lock.
    const Guarded<LineStore>& store() const { return m_store; }
    // What is not in the file yet (the lines handed over included); waits for the file's thread.
    DayFileWriter::Backlog backlog();
    const QString& folder() const { return m_folder; }
    // Handed to the file's thread and not yet taken in by it.
    qsizetype charactersInFlight() const;

    static constexpr int kTickMs = 1000;
    static constexpr qint64 kFlushLines = DayFileWriter::kFlushLines;
    static constexpr qint64 kWriteAheadBytes = DayFileWriter::kWriteAheadBytes;
    // Lines are handed to the file's thread from the event loop once this many characters wait.
    static constexpr qsizetype kHandOverCharacters = 64 * 1024;
    // Handed over and not yet taken in by the file's thread; past this a hand-over waits
    // until it is below again.
    static constexpr qsizetype kInFlightCharacters = 1024 * 1024;

signals:
    // Lines came: once at the first line of a turn of the event loop, once more at its end.
    void appended();
    // A save with its trailer went through (asked for or the 1000-line flush).
    void saved(const varno::DailyLog::SaveResult& result);
    // Text was handed on early, without a trailer.
    void wroteAhead(const varno::DailyLog::SaveResult& result);
    // A write failed with the system's reason.
    void failed(const QString& error);

private:
    void HandOver();
    // On the file's thread: the report waits for the transcript's thread.
    void Deliver(const DayFileWriter::Report& report);
    // Posted by name, so the call's record is made and read inside Qt; the reports
    // themselves pass under m_reportsLock.
    Q_INVOKABLE void TakeReports();
    void OnWrote(const DayFileWriter::Report& report);

    Guarded<LineStore> m_store;
    TurnReport m_appendedReport{[this] { emit appended(); }};
    QString m_folder;
    bool m_failing = false;
    quint64 m_order = 0; // of the newest write result taken
    bool m_writesDayFile = true;
    QString m_batchText;
    std::vector<DayFileWriter::Piece> m_batch;
    mutable std::mutex m_flightLock;
    std::condition_variable m_flightLanded;
    qsizetype m_charactersInFlight = 0;
    QTimer m_tick;
    QTimer m_handOver; // from the event loop, never from inside an append
    std::mutex m_reportsLock;
    std::vector<DayFileWriter::Report> m_reports;
    bool m_reportsPosted = false;
    // The file's thread stops (its jobs done) before the writer and the reports go.
    DayFileWriter m_writer;
    JobThread m_fileThread;
};

} // namespace varno

#pragma once

#include "session/DailyLog.h"
#include "session/LineKind.h"
#include "session/LineStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

class ConsoleSession;

namespace varno {

// The session's lines as they are kept: the scrollback (the latest lines, for views to read)
// and the day's file, which gets every line exactly once. Once a second the file is saved
// with a time trailer when 1000 lines have come since the last save, else what came is
// written ahead without one; text piling up past kWriteAheadBytes goes out at once. A save
// asked for adds the trailer. Front ends show what it reports (saved, failed) and ask for
// saves; they never write the file themselves.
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
    void ClearScrollback() { m_store.Clear(); }
    // With the time on, each line in the file starts with its local time.
    void SetTimePrefix(bool on) { m_file.SetTimePrefix(on); }

    // Saves asked for: every failure is reported.
    DailyLog::SaveResult Save() { return SaveInto(m_folder); }
    DailyLog::SaveResult SaveInto(const QString& folder);
    // Closing while the file cannot be written: what was never written goes into a file of
    // its own in the user's state folder ($XDG_STATE_HOME/varno or ~/.local/state/varno).
    DailyLog::SaveResult SaveUnwrittenToFallback();
    // The once-a-second step; runs on its own timer.
    void Tick();

    // The last write failed; automatic writes report only the first failure of a streak.
    bool failing() const { return m_failing; }
    const LineStore& store() const { return m_store; }
    const DailyLog& dailyLog() const { return m_file; }
    const QString& folder() const { return m_folder; }

    static constexpr int kTickMs = 1000;
    static constexpr qint64 kFlushLines = 1000;
    // Small, so that encoding and writing one piece takes the event loop a millisecond or
    // so even in a flood (4 MiB took 8-16 ms).
    static constexpr qint64 kWriteAheadBytes = 256 * 1024;

signals:
    void appended();
    // A save with its trailer went through (asked for or the 1000-line flush).
    void saved(const varno::DailyLog::SaveResult& result);
    // Text was handed on early, without a trailer.
    void wroteAhead(const varno::DailyLog::SaveResult& result);
    // A write failed with the system's reason.
    void failed(const QString& error);

private:
    void Flush();
    void WriteAhead();
    void Settle(const DailyLog::SaveResult& result, bool reportEveryFailure);

    LineStore m_store;
    DailyLog m_file;
    QString m_folder;
    bool m_failing = false;
    QTimer m_tick;
    QTimer m_queueFull; // a write-ahead from the event loop, never from inside an append
};

} // namespace varno

#pragma once

#include "session/DailyLog.h"
#include "session/LineKind.h"
#include "session/LineStore.h"
#include "session/NumberSettings.h"
#include "widgets/ScrollbackSource.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class LogView;
class RecordSelection;

namespace varno {
class PacketRecords;
}

// The display log ("数据解析区"): every appended text goes into the scrollback (the
// latest lines, a setting) and, once, into the day's file queue. Appending costs the same
// however long the log is; the view repaints on a timer, a few times a second at most.
class DisplayLog : public QObject {
    Q_OBJECT
public:
    // encode turns text into the day's file's bytes.
    DisplayLog(LogView* view, varno::DailyLog::Encode encode, QObject* parent = nullptr);
    ~DisplayLog() override;

    // Text may use "\r\n" line breaks; each starts a new line.
    void Append(const QString& text, varno::LineKind kind = varno::LineKind::Info);
    // Repaints the view now with everything appended.
    void Flush();

    // The scrollback with CR LF line ends, without times.
    QString CompleteText() const;
    int LineCount() const { return static_cast<int>(m_store.size()); }
    // Empties the view; lines not yet saved still reach the day's file.
    void Clear();

    // Shows the data view's selection; later appends show below it and in the scrollback.
    void ShowSelection(const varno::PacketRecords& records, const std::vector<std::size_t>& positions);
    // Back to the scrollback.
    void ShowComplete();
    bool IsFiltered() const { return m_selection != nullptr; }

    LogView* view() const { return m_view; }
    varno::DailyLog& dailyLog() { return m_file; }
    const varno::LineStore& store() const { return m_store; }

    static constexpr int kRepaintMs = 200;
    static constexpr auto kShowTimeKey = "display/showTime";
    static constexpr auto kScrollbackKey = varno::settings::kScrollbackLines.key;
    static constexpr auto kScrollbackBytesKey = varno::settings::kScrollbackBytes.key;
    // Text waiting for the day's file beyond this asks for a write-ahead.
    static constexpr qint64 kWriteAheadBytes = 4 * 1024 * 1024;

signals:
    // The day's file queue holds kWriteAheadBytes or more; the owner knows where it goes.
    // Sent from the event loop, never from inside an append.
    void FileQueueFull();

private:
    void SetShowTime(bool on);

    LogView* m_view;
    varno::LineStore m_store;
    varno::DailyLog m_file;
    ScrollbackSource m_scrollback;
    std::unique_ptr<RecordSelection> m_selection;
    QTimer m_repaint;
    QTimer m_fileQueueFull;
};

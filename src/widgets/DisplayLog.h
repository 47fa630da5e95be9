#pragma once

#include "session/NumberSettings.h"
#include "session/StoredSettings.h"
#include "session/thread/Guarded.h"
#include "session/transcript/LineStore.h"
#include "widgets/LineFilter.h"
#include "widgets/ScrollbackSource.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class FilteredSource;
class LogView;
class RecordSelection;

namespace varno {
class PacketRecords;
namespace client {
class ConsoleClient;
}
} // namespace varno

// The display log ("数据解析区"): the view of the transcript's scrollback. It repaints on a
// timer, a few times a second at most, however fast lines come; typed notes and the time
// setting go to the transcript.
class DisplayLog : public QObject {
    Q_OBJECT
public:
    DisplayLog(LogView* view, varno::client::ConsoleClient& client, QObject* parent = nullptr);
    ~DisplayLog() override;

    // The scrollback's bounds from the settings.
    static varno::LineStore StoreFromSettings();

    // Repaints the view now with everything appended.
    void Flush();

    // The scrollback with CR LF line ends, without times.
    QString CompleteText() const;
    int LineCount() const {
        return static_cast<int>(store().Read([](const varno::LineStore& lines) { return lines.size(); }));
    }
    // Empties the view; lines not yet saved still reach the day's file.
    void Clear();

    // Shows the data view's selection (records by their numbers in the run); later appends
    // show below it and in the scrollback.
    void ShowSelection(const varno::Guarded<varno::PacketRecords>& records,
                       const std::vector<std::uint64_t>& numbers);
    // Back to the scrollback.
    void ShowComplete();
    bool IsFiltered() const { return m_selection != nullptr; }

    // The live filter over whatever is shown (scrollback or selection); lines that arrive
    // are tested as they come. Returns why the text cannot be applied, or an empty text.
    QString SetLineFilter(const QString& typed);
    // Lines the live filter hides; 0 without one.
    qint64 hiddenLines() const;

    LogView* view() const { return m_view; }
    const varno::Guarded<varno::LineStore>& store() const;

    static constexpr int kRepaintMs = 200;
    static constexpr auto kShowTimeKey = varno::settings::kShowTime.key;
    static constexpr auto kRelativeTimeKey = varno::settings::kRelativeTime.key;
    static constexpr auto kScrollbackKey = varno::settings::kScrollbackLines.key;
    static constexpr auto kScrollbackBytesKey = varno::settings::kScrollbackBytes.key;

signals:
    // After each repaint while a live filter is set.
    void hiddenLinesChanged(qint64 lines);

private:
    void SetShowTime(bool on);
    // The shown source: the base as it is, or through the live filter.
    void ShowBase(const LogSource* base);

    LogView* m_view;
    varno::client::ConsoleClient& m_client;
    ScrollbackSource m_scrollback;
    std::unique_ptr<RecordSelection> m_selection;
    const LogSource* m_base = &m_scrollback;
    LineFilter m_lineFilter;
    std::unique_ptr<FilteredSource> m_filtered;
    QTimer m_repaint;
};

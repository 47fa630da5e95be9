/*
 * Connects the client's line store with a LogView. Appended lines start a repaint timer, and its
 * Flush brings the filter up to date and then the view. What the view reads is a chain: a base,
 * either the scrollback or a selection of records, and over it a FilteredSource when a filter is
 * set. Each link refers to the one below without owning it, so a new chain is handed to the view
 * before the old one is destroyed.
 */
#include "widgets/DisplayLog.h"

#include "client/ConsoleClient.h"
#include "session/NumberSettings.h"
#include "session/StoredSettings.h"
#include "session/transcript/Transcript.h"
#include "widgets/FilteredSource.h"
#include "widgets/LogView.h"
#include "widgets/RecordSelection.h"

#include <QSettings>
#include <QStringList>

varno::LineStore DisplayLog::StoreFromSettings() {
    const QSettings settings;
    return varno::LineStore(varno::ReadNumberSetting(settings, varno::settings::kScrollbackLines),
                            varno::ReadNumberSetting(settings, varno::settings::kScrollbackBytes));
}

DisplayLog::DisplayLog(LogView* view, varno::client::ConsoleClient& client, QObject* parent)
    : QObject(parent), m_view(view), m_client(client), m_scrollback(client.lines()) {
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintMs);
    connect(&m_repaint, &QTimer::timeout, this, &DisplayLog::Flush);
    client.On<varno::client::LinesAppended>(this, [this](const auto&) {
        // A running timer is left alone. Restarting it on every append would push the repaint back
        // for as long as lines kept coming; this way lines at 0, 50 and 150 ms share the repaint
        // at 200 ms.
        if (!m_repaint.isActive())
            m_repaint.start();
    });
    m_view->SetSource(&m_scrollback);
    SetShowTime(varno::ReadFlagSetting(QSettings(), varno::settings::kShowTime));
    connect(m_view, &LogView::showTimeToggled, this, [this](bool on) {
        SetShowTime(on);
        QSettings().setValue(QLatin1String(kShowTimeKey), on);
    });
    // Relative times are the view's alone: the day's file keeps the time of day.
    m_view->SetRelativeTime(varno::ReadFlagSetting(QSettings(), varno::settings::kRelativeTime));
    connect(m_view, &LogView::relativeTimeToggled, this,
            [](bool on) { QSettings().setValue(QLatin1String(kRelativeTimeKey), on); });
    connect(m_view, &LogView::noteEntered, this, [this](const QString& note) {
        m_client.Do(varno::client::AppendLine{QStringLiteral("\r\n") + note, varno::LineKind::Note});
    });
}

// Defined here because the header only forward-declares RecordSelection and FilteredSource, and
// unique_ptr needs the complete types to delete them.
DisplayLog::~DisplayLog() = default;

const varno::Guarded<varno::LineStore>& DisplayLog::store() const {
    return m_client.lines();
}

void DisplayLog::SetShowTime(bool on) {
    m_view->SetShowTime(on);
    m_client.Do(varno::client::SetTimePrefix{on});
}

void DisplayLog::Flush() {
    // A direct call also covers a repaint that is still pending, so the timer need not fire for
    // it.
    m_repaint.stop();
    // The filter goes first: the view takes its line range from it, and new lines are not in that
    // range until Update() has run.
    if (m_filtered) {
        m_filtered->Update();
        emit hiddenLinesChanged(m_filtered->hiddenLines());
    }
    m_view->Refresh();
}

QString DisplayLog::SetLineFilter(const QString& typed) {
    m_lineFilter = LineFilter::Parse(typed);
    // Builds a new FilteredSource even if the base is the same, so all lines in the base are
    // tested against the new filter. A faulty expression is not an empty filter, so it hides every
    // line.
    ShowBase(m_base);
    m_view->SetFollowing(true);
    if (m_filtered)
        emit hiddenLinesChanged(m_filtered->hiddenLines());
    return m_lineFilter.error();
}

qint64 DisplayLog::hiddenLines() const {
    return m_filtered ? m_filtered->hiddenLines() : 0;
}

void DisplayLog::ShowBase(const LogSource* base) {
    m_base = base;
    std::unique_ptr<FilteredSource> filtered;
    if (!m_lineFilter.IsEmpty())
        filtered = std::make_unique<FilteredSource>(*base, m_lineFilter);
    // The view gets its new source while the old filter is still alive; the move below then
    // destroys the old one. Swapped, the view would hold a dangling pointer in between.
    m_view->SetSource(filtered ? static_cast<const LogSource*>(filtered.get()) : base);
    m_filtered = std::move(filtered);
}

QString DisplayLog::CompleteText() const {
    QStringList texts;
    // The whole loop runs inside one Read, so the number range and the lines fetched by it come
    // from the same visit to the store.
    store().Read([&](const varno::LineStore& lines) {
        texts.reserve(lines.size());
        for (qint64 n = lines.firstNumber(); n < lines.endNumber(); ++n)
            texts << ScrollbackSource::LineOf(lines, n).text;
    });
    return texts.join(QStringLiteral("\r\n"));
}

void DisplayLog::Clear() {
    m_client.Do(varno::client::ClearScrollback{});
    // Clearing also leaves a shown selection, but a live filter stays in force.
    ShowComplete();
}

void DisplayLog::ShowSelection(const varno::Guarded<varno::PacketRecords>& records,
                               const std::vector<std::uint64_t>& numbers) {
    auto selection = std::make_unique<RecordSelection>(records, numbers, store());
    // The new selection is shown before the old one is replaced, since the view, m_base and an old
    // filter may still refer to the old one until ShowBase returns.
    ShowBase(selection.get());
    m_selection = std::move(selection);
    // Setting a source makes the view follow its end; a selection is read from its start, so this
    // comes last.
    m_view->ScrollToTop();
}

void DisplayLog::ShowComplete() {
    ShowBase(&m_scrollback);
    // Safe to destroy only now that ShowBase has pointed the view and the filter back at the
    // scrollback.
    m_selection.reset();
    m_view->SetFollowing(true);
}

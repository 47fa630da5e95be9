#include "widgets/DisplayLog.h"

#include "session/NumberSettings.h"
#include "widgets/LogView.h"
#include "widgets/RecordSelection.h"

#include <QDateTime>
#include <QSettings>
#include <QStringList>

namespace {

varno::LineStore StoreFromSettings() {
    const QSettings settings;
    return varno::LineStore(varno::ReadNumberSetting(settings, varno::settings::kScrollbackLines),
                            varno::ReadNumberSetting(settings, varno::settings::kScrollbackBytes));
}

} // namespace

DisplayLog::DisplayLog(LogView* view, varno::DailyLog::Encode encode, QObject* parent)
    : QObject(parent), m_view(view), m_store(StoreFromSettings()), m_file(std::move(encode)),
      m_scrollback(m_store) {
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintMs);
    connect(&m_repaint, &QTimer::timeout, this, &DisplayLog::Flush);
    m_fileQueueFull.setSingleShot(true);
    m_fileQueueFull.setInterval(0);
    connect(&m_fileQueueFull, &QTimer::timeout, this, &DisplayLog::FileQueueFull);
    m_view->SetSource(&m_scrollback);
    SetShowTime(QSettings().value(QLatin1String(kShowTimeKey), false).toBool());
    connect(m_view, &LogView::ShowTimeToggled, this, [this](bool on) {
        SetShowTime(on);
        QSettings().setValue(QLatin1String(kShowTimeKey), on);
    });
    connect(m_view, &LogView::NoteEntered, this,
            [this](const QString& note) { Append(QStringLiteral("\r\n") + note, varno::LineKind::Note); });
}

DisplayLog::~DisplayLog() = default;

void DisplayLog::SetShowTime(bool on) {
    m_view->SetShowTime(on);
    m_file.SetTimePrefix(on);
}

void DisplayLog::Append(const QString& text, varno::LineKind kind) {
    if (text.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_store.Append(text, kind, now);
    m_file.Add(text, now);
    if (m_file.unwrittenBytes() >= kWriteAheadBytes && !m_fileQueueFull.isActive())
        m_fileQueueFull.start();
    if (!m_repaint.isActive())
        m_repaint.start();
}

void DisplayLog::Flush() {
    m_repaint.stop();
    m_view->Refresh();
}

QString DisplayLog::CompleteText() const {
    QStringList lines;
    lines.reserve(m_store.size());
    for (qint64 n = m_store.firstNumber(); n < m_store.endNumber(); ++n)
        lines << m_store.at(n).text;
    return lines.join(QStringLiteral("\r\n"));
}

void DisplayLog::Clear() {
    m_store.Clear();
    ShowComplete();
}

void DisplayLog::ShowSelection(const varno::PacketRecords& records,
                               const std::vector<std::size_t>& positions) {
    m_selection = std::make_unique<RecordSelection>(records, positions, m_store);
    m_view->SetSource(m_selection.get());
    m_view->ScrollToTop();
}

void DisplayLog::ShowComplete() {
    m_view->SetSource(&m_scrollback);
    m_selection.reset();
    m_view->SetFollowing(true);
}

#include "session/Transcript.h"

#include "session/ConsoleSession.h"

#include <QDateTime>
#include <QDir>

namespace varno {

namespace {

// $XDG_STATE_HOME/varno, or ~/.local/state/varno.
QString StateFolder() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is ignored, as the folder would otherwise depend on the working directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/varno");
}

} // namespace

Transcript::Transcript(DailyLog::Encode encode, LineStore store, QString folder, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_file(std::move(encode)), m_folder(std::move(folder)) {
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &Transcript::Tick);
    m_tick.start();
    m_queueFull.setSingleShot(true);
    m_queueFull.setInterval(0);
    // While writing fails, the tick retries instead.
    connect(&m_queueFull, &QTimer::timeout, this, [this] {
        if (!m_failing)
            WriteAhead();
    });
}

void Transcript::Listen(const ConsoleSession& session) {
    connect(&session, &ConsoleSession::line, this, &Transcript::Append);
}

void Transcript::Append(const QString& text, LineKind kind) {
    if (text.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_store.Append(text, kind, now);
    m_file.Add(text, now);
    if (m_file.unwrittenBytes() >= kWriteAheadBytes && !m_queueFull.isActive())
        m_queueFull.start();
    emit appended();
}

// A save writes only what no earlier save wrote, so saving twice costs a trailer.
DailyLog::SaveResult Transcript::SaveInto(const QString& folder) {
    const DailyLog::SaveResult result = m_file.Save(folder, QDateTime::currentDateTime());
    Settle(result, true);
    if (result.ok)
        emit saved(result);
    return result;
}

DailyLog::SaveResult Transcript::SaveUnwrittenToFallback() {
    const QString folder = StateFolder();
    const QString path = QDir(folder).filePath(
        QStringLiteral("data%1-未保存.txt")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    const DailyLog::SaveResult result =
        QDir().mkpath(folder) ? m_file.SaveUnwrittenTo(path) : DailyLog::SaveResult{false, path, 0, folder};
    m_failing = false;
    return result;
}

// The file follows the view within a second, so a process that dies loses at most that;
// trailers stay where saves are. A failing write is retried here quietly.
void Transcript::Tick() {
    if (m_file.linesSinceSave() >= kFlushLines || m_file.unwrittenBytes() >= kWriteAheadBytes)
        Flush();
    else if (m_file.unwrittenBytes() > 0)
        WriteAhead();
}

// What a failing flush could not write waits for the next one.
void Transcript::Flush() {
    const DailyLog::SaveResult result = m_file.Save(m_folder, QDateTime::currentDateTime());
    Settle(result, false);
    if (result.ok)
        emit saved(result);
}

void Transcript::WriteAhead() {
    const DailyLog::SaveResult result = m_file.WriteAhead(m_folder, QDate::currentDate());
    Settle(result, false);
    if (result.ok)
        emit wroteAhead(result);
}

void Transcript::Settle(const DailyLog::SaveResult& result, bool reportEveryFailure) {
    const bool wasFailing = m_failing;
    m_failing = !result.ok;
    if (m_failing && (reportEveryFailure || !wasFailing))
        emit failed(result.error);
}

} // namespace varno

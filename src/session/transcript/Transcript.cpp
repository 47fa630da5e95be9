/*
 * Takes the session's lines, keeps them in the scrollback and passes them to the day's file on
 * another thread. Append collects text in a batch, and HandOver posts it as a job for the writer.
 * Whatever depends on the file's state hands over first, so its job runs behind the lines that
 * came before it. Results of automatic writes come back through Deliver, wait in a locked list and
 * are turned into signals by TakeReports on this object's own thread.
 */
#include "session/transcript/Transcript.h"

#include "platform/StateFolder.h"
#include "session/ConsoleSession.h"

#include <QDateTime>
#include <QDir>

#include <utility>

namespace varno {

namespace {

QString StateFolder() {
    return QDir::fromNativeSeparators(QString::fromStdString(platform::StateFolder("varno")));
}

} // namespace

Transcript::Transcript(DailyLog::Encode encode, LineStore store, QString folder, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_folder(std::move(folder)),
      m_writer(std::move(encode), m_folder, [this](const DayFileWriter::Report& report) { Deliver(report); }),
      m_fileThread("day's file") {
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &Transcript::Tick);
    m_tick.start();
    m_handOver.setSingleShot(true);
    // Fires on the next pass of the event loop, so a burst of appends within one turn goes out as
    // one batch.
    m_handOver.setInterval(0);
    connect(&m_handOver, &QTimer::timeout, this, &Transcript::HandOver);
}

void Transcript::Listen(const ConsoleSession& session) {
    connect(&session, &ConsoleSession::line, this, &Transcript::Append);
}

void Transcript::Append(const QString& text, LineKind kind) {
    if (text.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_store.Write([&](LineStore& store) { store.Append(text, kind, now); });
    if (!m_writesDayFile) {
        m_appendedReport.Changed();
        return;
    }
    // Copied into the batch's one text, so the file's thread frees one buffer a batch and not
    // every line: lines by the million would otherwise take the allocator's lock in turns.
    m_batchText += text;
    m_batch.push_back({text.size(), now});
    if (m_batchText.size() >= kHandOverCharacters && !m_handOver.isActive())
        m_handOver.start();
    m_appendedReport.Changed();
}

void Transcript::SetWritesDayFile(bool on) {
    // Lines already waiting in the batch still reach the file; only later appends are affected.
    m_writesDayFile = on;
}

void Transcript::SetTimePrefix(bool on) {
    // Lines appended before the switch are taken in by the writer before the setting changes.
    HandOver();
    m_fileThread.Post([this, on] { m_writer.SetTimePrefix(on); });
}

void Transcript::HandOver() {
    if (m_batch.empty())
        return;
    std::vector<DayFileWriter::Piece> pieces;
    pieces.swap(m_batch);
    QString text = std::exchange(m_batchText, QString());
    // An eighth more than the threshold, 73728 characters, since a batch passes 65536 before it is
    // handed over.
    m_batchText.reserve(kHandOverCharacters + kHandOverCharacters / 8);
    const qsizetype characters = text.size();
    {
        const std::lock_guard<std::mutex> locker(m_flightLock);
        // Counted before the job is posted, as the job may finish and subtract at once.
        m_charactersInFlight += characters;
    }
    m_fileThread.Post([this, characters, text = std::move(text), pieces = std::move(pieces)] {
        m_writer.Take(text, pieces);
        const std::lock_guard<std::mutex> locker(m_flightLock);
        m_charactersInFlight -= characters;
        m_flightLanded.notify_one();
    });
    // Lines may come faster than the disk takes them: then the lines wait for the disk, a
    // batch at a time, as they would if the file were written here, and memory stays bounded.
    std::unique_lock<std::mutex> locker(m_flightLock);
    // Blocks the calling thread; each batch taken in wakes it to check the count again.
    m_flightLanded.wait(locker, [this] { return m_charactersInFlight <= kInFlightCharacters; });
}

qsizetype Transcript::charactersInFlight() const {
    const std::lock_guard<std::mutex> locker(m_flightLock);
    return m_charactersInFlight;
}

// A save writes only what no earlier save wrote, so saving twice costs a trailer.
DailyLog::SaveResult Transcript::SaveInto(const QString& folder) {
    HandOver();
    DailyLog::SaveResult result;
    quint64 order = 0;
    // Run returns only after the job is done, so the job may fill these locals by reference.
    m_fileThread.Run([&] { result = m_writer.Save(folder, &order); });
    // Reports of earlier automatic writes may still be queued; raising the order here makes
    // OnWrote treat them as overtaken.
    m_order = std::max(m_order, order);
    m_failing = !result.ok;
    if (m_failing)
        emit failed(result.error);
    else
        emit saved(result);
    return result;
}

DailyLog::SaveResult Transcript::SaveUnwrittenToFallback() {
    HandOver();
    const QString folder = StateFolder();
    const QString path = QDir(folder).filePath(
        QStringLiteral("data%1-未保存.txt")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    // This failed result stands when the folder cannot be created, as the writer is then never
    // asked.
    DailyLog::SaveResult result{false, path, 0, folder};
    quint64 order = 0;
    if (QDir().mkpath(folder))
        m_fileThread.Run([&] { result = m_writer.SaveUnwrittenTo(path, &order); });
    m_order = std::max(m_order, order);
    // Cleared whatever the outcome; the caller learns of a failure from the result alone.
    m_failing = false;
    return result;
}

void Transcript::Tick() {
    HandOver();
    m_fileThread.Post([this] { m_writer.Tick(); });
}

void Transcript::WaitForWrites() {
    HandOver();
    // An empty job: once it has run, the jobs posted before it are done too.
    m_fileThread.Run([] {});
    // Delivers the reports now; the call already queued for them later finds an empty list or
    // newer reports.
    TakeReports();
}

DayFileWriter::Backlog Transcript::backlog() {
    HandOver();
    DayFileWriter::Backlog backlog;
    m_fileThread.Run([&] { backlog = m_writer.backlog(); });
    return backlog;
}

void Transcript::Deliver(const DayFileWriter::Report& report) {
    {
        const std::lock_guard<std::mutex> locker(m_reportsLock);
        m_reports.push_back(report);
        // One queued call takes the whole list, so a flood of reports does not flood the event
        // loop.
        if (m_reportsPosted)
            return;
        m_reportsPosted = true;
    }
    QMetaObject::invokeMethod(this, "TakeReports", Qt::QueuedConnection);
}

void Transcript::TakeReports() {
    std::vector<DayFileWriter::Report> reports;
    {
        const std::lock_guard<std::mutex> locker(m_reportsLock);
        // Swapped out so that the signals are emitted without the lock: a slot may ask for a save,
        // and the file's thread may need the lock to deliver. Clearing the flag under the same
        // lock lets the next report post a new call.
        reports.swap(m_reports);
        m_reportsPosted = false;
    }
    for (const DayFileWriter::Report& report : reports)
        OnWrote(report);
}

// A result overtaken by a save asked for in the meantime no longer says whether writing fails.
void Transcript::OnWrote(const DayFileWriter::Report& report) {
    // If automatic write 5 fails and a save asked for succeeds as 6, report 5 arrives with m_order
    // at 6: the state stays good and no failure is signalled. An overtaken success is still
    // announced below, because its text did reach the file.
    const bool newest = report.order > m_order;
    if (newest) {
        m_order = report.order;
        m_failing = !report.result.ok;
    }
    if (report.firstFailure && newest)
        emit failed(report.result.error);
    if (!report.result.ok)
        return;
    if (report.kind == DayFileWriter::Kind::Saved)
        emit saved(report.result);
    else
        emit wroteAhead(report.result);
}

} // namespace varno

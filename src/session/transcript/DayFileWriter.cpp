/*
 * Adds batches of text to the day's log and decides when it goes to disk. Take writes ahead once
 * enough has piled up, and Tick saves or writes ahead what is left. Both pass their result through
 * Automatic, which reports it, while the saves asked for return theirs to the caller. Both ways
 * draw on one counter, so results can be put in order later.
 */
#include "session/transcript/DayFileWriter.h"

#include <QDateTime>

namespace varno {

DayFileWriter::DayFileWriter(DailyLog::Encode encode, QString folder, Reporter report)
    : m_file(std::move(encode)), m_folder(std::move(folder)), m_report(std::move(report)) {}

void DayFileWriter::Take(const QString& text, const std::vector<Piece>& pieces) {
    qsizetype at = 0;
    for (const Piece& piece : pieces) {
        // Lengths 3 and 5 take characters 0 to 2 and 3 to 7, so the lengths must not add up to
        // more than the text holds.
        m_file.Add(QStringView(text).sliced(at, piece.length), piece.timeMs);
        at += piece.length;
    }
    // While writes fail the backlog stays above the limit, and without the flag every batch would
    // try the disk again.
    if (m_file.unwrittenBytes() >= kWriteAheadBytes && !m_failing)
        Automatic(Kind::WroteAhead, m_file.WriteAhead(m_folder, QDate::currentDate()));
}

// The file follows the view within a second, so a process that dies loses at most that;
// trailers stay where saves are. A failing write is retried here quietly.
void DayFileWriter::Tick() {
    if (m_file.linesSinceSave() >= kFlushLines || m_file.unwrittenBytes() >= kWriteAheadBytes)
        Automatic(Kind::Saved, m_file.Save(m_folder, QDateTime::currentDateTime()));
    else if (m_file.unwrittenBytes() > 0)
        Automatic(Kind::WroteAhead, m_file.WriteAhead(m_folder, QDate::currentDate()));
}

DailyLog::SaveResult DayFileWriter::Save(const QString& folder, quint64* order) {
    const DailyLog::SaveResult result = m_file.Save(folder, QDateTime::currentDateTime());
    m_failing = !result.ok;
    *order = ++m_order;
    return result;
}

DailyLog::SaveResult DayFileWriter::SaveUnwrittenTo(const QString& path, quint64* order) {
    m_failing = false;
    *order = ++m_order;
    return m_file.SaveUnwrittenTo(path);
}

DayFileWriter::Backlog DayFileWriter::backlog() const {
    return Backlog{m_file.unwrittenLines(), m_file.unwrittenBytes(), m_file.lastSave()};
}

void DayFileWriter::Automatic(Kind kind, const DailyLog::SaveResult& result) {
    // Read before it is overwritten: of the results ok, fail, fail, ok, fail, only the second and
    // the fifth count as first failures.
    const bool wasFailing = m_failing;
    m_failing = !result.ok;
    m_report(Report{kind, result, m_failing && !wasFailing, ++m_order});
}

} // namespace varno

#pragma once

#include "session/transcript/DailyLog.h"

#include <QString>

#include <functional>
#include <vector>

namespace varno {

// The day's file as its own thread keeps it: text handed over in batches is encoded and
// written there, so a flood's disk work never holds up the thread that takes the lines.
// Used from that thread only, in the order things were handed over (see Transcript).
class DayFileWriter {
public:
    // The lines of a batch lie one after the other in one text: a piece is the length of one.
    struct Piece {
        qsizetype length = 0;
        qint64 timeMs = 0;
    };
    enum class Kind { Saved, WroteAhead };
    // What an automatic write did. Results are numbered in the order they happened, so a
    // report overtaken by a save asked for in the meantime can be told apart.
    struct Report {
        Kind kind = Kind::WroteAhead;
        DailyLog::SaveResult result;
        bool firstFailure = false; // the first failure of a streak of automatic writes
        quint64 order = 0;
    };
    // What is not in the file yet.
    struct Backlog {
        qint64 lines = 0;
        qint64 bytes = 0;
        DailyLog::SaveResult lastSave;
    };

    using Reporter = std::function<void(const Report&)>;

    DayFileWriter(DailyLog::Encode encode, QString folder, Reporter report);

    // Text past kWriteAheadBytes goes out at once, unless writing is failing (the tick
    // retries then).
    void Take(const QString& text, const std::vector<Piece>& pieces);
    // The once-a-second step: a save with its trailer from the 1000th line since the last
    // one, else what came is written ahead.
    void Tick();
    DailyLog::SaveResult Save(const QString& folder, quint64* order);
    // Writes what was never written into a file of its own; the failing streak ends.
    DailyLog::SaveResult SaveUnwrittenTo(const QString& path, quint64* order);
    void SetTimePrefix(bool on) { m_file.SetTimePrefix(on); }
    Backlog backlog() const;

    static constexpr qint64 kFlushLines = 1000;
    // Small, so that encoding and writing one piece is short (4 MiB took 8-16 ms).
    static constexpr qint64 kWriteAheadBytes = 256 * 1024;

private:
    void Automatic(Kind kind, const DailyLog::SaveResult& result);

    DailyLog m_file;
    QString m_folder;
    Reporter m_report;
    bool m_failing = false;
    quint64 m_order = 0;
};

} // namespace varno

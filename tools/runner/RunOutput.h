#pragma once

#include "session/DailyLog.h"
#include "session/LineKind.h"

#include <QString>
#include <QTimer>

namespace varno::runner {

// Every line the run shows: on standard output with its local time (and the target's prefix
// when several run at once), and into the day's log file the way the console writes it, bytes
// as received. The file follows within a second, so a killed run keeps its log.
class RunOutput {
public:
    RunOutput(QString folder, QString prefix = {});

    void Line(const QString& text, LineKind kind = LineKind::Info);
    // Prompts are the console's message boxes: shown, not logged.
    void Prompt(const QString& text);
    // The run's own report lines (steps, verdict): shown, not logged.
    void Report(const QString& text);
    // Writes the rest with the save trailer; false when the file, now or earlier, could not be written.
    bool Save();
    // The first write that failed, with the system's reason; empty while all went well.
    const QString& writeError() const { return m_writeError; }

    static constexpr int kWriteAheadMs = 1000;

private:
    void Print(const QStringList& lines, qint64 timeMs);
    void Note(const DailyLog::SaveResult& result);
    void WriteAhead();

    DailyLog m_log;
    QString m_folder;
    QString m_prefix;
    QTimer m_writeAhead;
    QString m_writeError;
};

} // namespace varno::runner

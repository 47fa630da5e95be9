#pragma once

#include "session/transcript/LineKind.h"
#include "session/transcript/Transcript.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QTimer>

namespace varno::runner {

// Every line the run shows: on standard output with its local time (and the target's prefix
// when several run at once), and into the day's log file through the console's transcript
// (time prefix on, bytes as received), which follows the run within a second. No scrollback
// is kept. Standard output is flushed when the event loop gets its turn, and with every report line.
class RunOutput {
public:
    RunOutput(QString folder, QString prefix = {});

    // The lines as shown.
    QStringList Line(const QString& text, LineKind kind = LineKind::Info);
    // Prompts are the console's message boxes: shown, not logged.
    void Prompt(const QString& text);
    // The run's own report lines (steps, verdict): shown, not logged.
    void Report(const QString& text);
    // Writes the rest with the save trailer; false when the file, now or earlier, could not be written.
    bool Save();
    // The first write that failed, with the system's reason; empty while all went well.
    const QString& writeError() const { return m_writeError; }

private:
    void Print(const QStringList& lines, qint64 timeMs);
    void Note(const QString& file, const QString& error);

    Transcript m_transcript;
    QString m_prefix;
    QByteArray m_prefixUtf8;
    qint64 m_timeMs = -1;
    QByteArray m_timeUtf8;
    QByteArray m_lineBytes;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
    QString m_writeError;
    QTimer m_flush;
};

} // namespace varno::runner

#pragma once

#include "session/Transcript.h"

#include <QString>

namespace varno::runner {

// Every line the run shows: on standard output with its local time, and into the day's
// log file in folder through the console's transcript (time prefix on), which follows the
// run within a second. No scrollback is kept.
class RunOutput {
public:
    explicit RunOutput(const QString& folder);

    void Line(const QString& text);
    // Prompts are the console's message boxes: shown, not logged.
    void Prompt(const QString& text);
    DailyLog::SaveResult Save() { return m_transcript.Save(); }

private:
    Transcript m_transcript;
};

} // namespace varno::runner

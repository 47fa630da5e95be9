#pragma once

#include "session/DailyLog.h"

#include <QString>

namespace varno::runner {

// Every line the run shows: on standard output with its local time, and into the day's
// log file the way the console writes it (time prefix on).
class RunOutput {
public:
    RunOutput();

    void Line(const QString& text);
    // Prompts are the console's message boxes: shown, not logged.
    void Prompt(const QString& text);
    DailyLog::SaveResult Save(const QString& folder);

private:
    DailyLog m_log;
};

} // namespace varno::runner

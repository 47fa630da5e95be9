#pragma once

#include <QString>

namespace varno::runner {

// Makes the day's log folder itself when missing, never its parents; empty or the system's
// reason, found before anything is sent. The reports and captures are checked and written
// by varno::OutputFile.
QString PrepareFolder(const QString& folder);

} // namespace varno::runner

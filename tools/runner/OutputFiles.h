#pragma once

#include <QString>

namespace varno::runner {

// Checks made before anything is sent, so a report that could not be written ends the run
// at once instead of after it. Each answer is empty when all is well, else the system's reason.

// An existing file that may be written, or a new one in an existing folder that may be written.
QString WhyNotWritable(const QString& path);
// Makes the folder itself when missing, never its parents.
QString PrepareFolder(const QString& folder);

// Where a file is written until the run has started: beside it, so a run that never starts
// leaves the old file as it was.
QString BesidePath(const QString& path);
// Writes a report whole (JUnit, run record, page); empty or the system's reason, also for a
// write that fails on a full disk.
QString WriteWholeFile(const QString& path, const QByteArray& contents);

// Puts the file written beside in its place; empty or the reason.
QString MoveInPlace(const QString& beside, const QString& path);

} // namespace varno::runner

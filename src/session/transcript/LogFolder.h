#pragma once

#include <QString>

namespace varno {

// The one folder below the working directory that the console writes its files to.
inline constexpr char16_t kLogFolderName[] = u"log";

// "log" below the working directory, created when missing; empty on failure.
QString LogFolder();
// The same folder's absolute path, not created: a save into it makes it or names why not.
QString LogFolderPath();
// A file in that folder, relative to the working directory; the folder is not created.
QString LogFilePath(const QString& fileName);

} // namespace varno

#pragma once

#include <QString>

namespace varno {

// The folder the console writes its files to: "log" below the working directory, unless the
// settings name another ("files/logFolder", relative to the working directory or absolute).
inline constexpr char16_t kLogFolderName[] = u"log";
inline constexpr char kLogFolderSetting[] = "files/logFolder";

// The folder, created when missing; empty on failure.
QString LogFolder();
// The same folder's absolute path, not created: a save into it makes it or names why not.
QString LogFolderPath();
// A file in that folder (relative to the working directory when the folder is); the folder is
// not created.
QString LogFilePath(const QString& fileName);

} // namespace varno

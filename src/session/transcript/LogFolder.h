#pragma once

#include <QString>

namespace varno {

// The folder the console writes its files to: "log" below the working directory, unless the
// settings name another ("files/logFolder", relative to the working directory or absolute).
// The window reads the setting; below it the folder is a plain value.
inline constexpr char16_t kLogFolderName[] = u"log";
inline constexpr char kLogFolderSetting[] = "files/logFolder";

// The folder a setting names: "log" when blank.
QString LogFolderNamed(const QString& chosen);
// The folder, created when missing; empty on failure.
QString MakeLogFolder(const QString& folder);
// The same folder's absolute path, not created: a save into it makes it or names why not.
QString LogFolderPath(const QString& folder);
// A file in that folder (relative to the working directory when the folder is); the folder is
// not created.
QString LogFilePath(const QString& folder, const QString& fileName);

} // namespace varno

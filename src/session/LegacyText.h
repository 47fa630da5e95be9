#pragma once

#include <QByteArray>
#include <QString>

// The files of existing installations are written in the Chinese legacy code page.
namespace varno {

QByteArray ToLegacyCodePage(const QString& text);
// Bytes that are not valid GB18030 come back as U+FFFD, never silently as private-use characters.
QString FromLegacyCodePage(const QByteArray& bytes);

// The one folder below the working directory that the console writes its files to.
inline constexpr char16_t kLogFolderName[] = u"log";

// "log" below the working directory, created when missing; empty on failure.
QString LogFolder();
// The same folder's absolute path, not created: a save into it makes it or names why not.
QString LogFolderPath();
// A file in that folder, relative to the working directory; the folder is not created.
QString LogFilePath(const QString& fileName);

} // namespace varno

/*
 * Turns a log folder setting into usable paths; only MakeLogFolder touches the disk.
 */
#include "session/transcript/LogFolder.h"

#include <QDir>

namespace varno {

QString LogFolderNamed(const QString& chosen) {
    const QString trimmed = chosen.trimmed();
    // " logs//a/ " becomes "logs/a".
    return trimmed.isEmpty() ? QString::fromUtf16(kLogFolderName) : QDir::cleanPath(trimmed);
}

QString MakeLogFolder(const QString& folder) {
    // mkpath also succeeds for a folder that already exists, so an empty result means it could not
    // be made.
    if (!QDir::current().mkpath(folder))
        return {};
    return QDir::current().filePath(folder);
}

QString LogFolderPath(const QString& folder) {
    return QDir::current().absoluteFilePath(folder);
}

QString LogFilePath(const QString& folder, const QString& fileName) {
    return folder + u'/' + fileName;
}

} // namespace varno

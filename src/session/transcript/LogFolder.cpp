#include "session/transcript/LogFolder.h"

#include <QDir>
#include <QSettings>

namespace varno {

namespace {

// Read at every use: the folder follows the setting without a restart of whatever holds it.
QString FolderName() {
    const QString chosen = QSettings().value(QLatin1String(kLogFolderSetting)).toString().trimmed();
    return chosen.isEmpty() ? QString::fromUtf16(kLogFolderName) : QDir::cleanPath(chosen);
}

} // namespace

QString LogFolder() {
    const QString name = FolderName();
    if (!QDir::current().mkpath(name))
        return {};
    return QDir::current().filePath(name);
}

QString LogFolderPath() {
    return QDir::current().absoluteFilePath(FolderName());
}

QString LogFilePath(const QString& fileName) {
    return FolderName() + u'/' + fileName;
}

} // namespace varno

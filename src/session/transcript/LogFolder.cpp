#include "session/transcript/LogFolder.h"

#include <QDir>

namespace varno {

QString LogFolder() {
    const QString name = QString::fromUtf16(kLogFolderName);
    QDir dir = QDir::current();
    if (!dir.exists(name) && !dir.mkdir(name))
        return {};
    return dir.filePath(name);
}

QString LogFolderPath() {
    return QDir::current().filePath(QString::fromUtf16(kLogFolderName));
}

QString LogFilePath(const QString& fileName) {
    return QString::fromUtf16(kLogFolderName) + u'/' + fileName;
}

} // namespace varno

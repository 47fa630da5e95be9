#include "TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace varno::runner {

std::optional<QString> ReadTextFile(const QString& path, qint64 mostBytes, QString* error, qint64* bytes) {
    // Checked before opening: opening a FIFO for reading waits for a writer.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *error = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // Read with a bound: the file may have grown, or been replaced, since it was looked at.
    const QByteArray content = file.read(mostBytes + 1);
    if (content.size() > mostBytes) {
        *error = QStringLiteral("larger than %1").arg(Mebibytes(mostBytes));
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    if (bytes)
        *bytes = content.size();
    return QString::fromUtf8(content);
}

QString Mebibytes(qint64 bytes) {
    return QStringLiteral("%1 MiB").arg(bytes >> 20);
}

} // namespace varno::runner

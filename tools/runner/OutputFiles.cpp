#include "OutputFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace varno::runner {

namespace {

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString WhyNotWritableFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return Reason(errno);
    if (!S_ISDIR(info.st_mode))
        return Reason(ENOTDIR);
    if (::access(native.constData(), W_OK | X_OK) != 0)
        return Reason(errno);
    return {};
}

} // namespace

QString WhyNotWritable(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        if (errno != ENOENT)
            return Reason(errno);
        return WhyNotWritableFolder(QFileInfo(path).absolutePath());
    }
    if (S_ISDIR(info.st_mode))
        return Reason(EISDIR);
    if (::access(native.constData(), W_OK) != 0)
        return Reason(errno);
    return {};
}

QString PrepareFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0777) != 0 && errno != EEXIST)
        return Reason(errno);
    return WhyNotWritableFolder(folder);
}

QString BesidePath(const QString& path) {
    const QFileInfo info(path);
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(QCoreApplication::applicationPid()));
}

QString WriteWholeFile(const QString& path, const QByteArray& contents) {
    // Unbuffered, so a full disk fails the write itself; a short write is retried to get its reason.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return file.errorString();
    qint64 done = 0;
    while (done < contents.size()) {
        const qint64 n = file.write(contents.constData() + done, contents.size() - done);
        if (n <= 0)
            return file.errorString();
        done += n;
    }
    file.close();
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

QString MoveInPlace(const QString& beside, const QString& path) {
    if (std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) == 0)
        return {};
    return Reason(errno);
}

} // namespace varno::runner

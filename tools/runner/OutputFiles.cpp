#include "OutputFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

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
    if (const int error = varno::platform::WriteAccessError(native.constData(), true))
        return Reason(error);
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
    if (const int error = varno::platform::WriteAccessError(native.constData(), false))
        return Reason(error);
    return {};
}

QString PrepareFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    if (const int error = varno::platform::MakeFolder(native.constData()))
        return Reason(error);
    return WhyNotWritableFolder(folder);
}

QString BesidePath(const QString& path) {
    const QFileInfo info(path);
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(QCoreApplication::applicationPid()));
}

QString MoveInPlace(const QString& beside, const QString& path) {
    if (std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) == 0)
        return {};
    return Reason(errno);
}

} // namespace varno::runner

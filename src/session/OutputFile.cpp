#include "session/OutputFile.h"

#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace varno {

namespace {

constexpr int kBesideNames = 100;

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

std::string Native(const QString& path) {
    return path.toUtf8().toStdString();
}

// The path's kind with its links followed; a refusal's reason when it cannot be written.
struct Target {
    QString path;
    platform::PathKind kind = platform::PathKind::Failed;
    unsigned mode = 0;
    QString why;
};

Target Classify(const QString& path) {
    const platform::PathTarget found = platform::ClassifyPath(Native(path));
    Target target{QString::fromUtf8(found.path), found.kind, found.mode};
    switch (found.kind) {
    case platform::PathKind::Folder:
        target.why = Reason(EISDIR);
        break;
    case platform::PathKind::Unsupported:
        target.why = QString::fromUtf8(found.why);
        break;
    case platform::PathKind::Failed:
        target.why = Reason(found.error);
        break;
    default:
        break;
    }
    return target;
}

QString WhyNotWritableFile(const QString& path) {
    const int error = platform::WriteAccessError(Native(path).c_str(), false);
    return error == 0 ? QString() : Reason(error);
}

} // namespace

OutputFile::~OutputFile() {
    Close();
}

QString OutputFile::Open(const QString& path) {
    Close();
    m_path = path;
    const Target target = Classify(path);
    m_target = target.path;
    switch (target.kind) {
    case platform::PathKind::Missing:
        return OpenBeside(target.path, false, 0);
    case platform::PathKind::Regular:
        if (const QString why = WhyNotWritableFile(target.path); !why.isEmpty())
            return why;
        return OpenBeside(target.path, true, target.mode);
    case platform::PathKind::Device:
        return OpenThrough(target.path, false);
    case platform::PathKind::Fifo:
        return OpenThrough(target.path, true);
    default:
        break;
    }
    return target.why;
}

// Hidden, and named after this process, so two runs writing one path never share it.
QString OutputFile::OpenBeside(const QString& target, bool replaces, unsigned mode) {
    const QFileInfo info(target);
    for (int variant = 0; variant < kBesideNames; ++variant) {
        const QString beside = info.dir().filePath(QStringLiteral(".%1.%2-%3.part")
                                                       .arg(info.fileName())
                                                       .arg(QCoreApplication::applicationPid())
                                                       .arg(variant));
        const int error = m_file.CreateNew(Native(beside));
        if (error == EEXIST)
            continue;
        if (error != 0)
            return Reason(error);
        // The replaced file's permissions carry over; a new one gets the umask's.
        if (replaces)
            m_file.CarryMode(mode);
        m_beside = beside;
        m_replaces = replaces;
        return {};
    }
    return Reason(EEXIST);
}

QString OutputFile::OpenThrough(const QString& target, bool fifo) {
    const int error = m_file.OpenExisting(Native(target), fifo);
    if (error == 0)
        return {};
    return fifo && error == ENXIO ? QStringLiteral("no program reads the FIFO") : Reason(error);
}

QString OutputFile::Write(const char* data, qint64 size) {
    const int error = m_file.Write(data, static_cast<std::size_t>(size));
    return error == 0 ? QString() : Reason(error);
}

// On disk before it replaces anything, so a crash leaves the old file or the whole new one.
QString OutputFile::Commit() {
    if (m_beside.isEmpty())
        return isOpen() ? QString() : Reason(EBADF);
    if (const int error = m_file.Sync(); error != 0)
        return Reason(error);
    const std::string from = Native(m_beside);
    const std::string to = Native(m_target);
    const int error = m_replaces ? platform::MoveOver(from, to) : platform::MoveToNewName(from, to);
    if (error == platform::kNotRegularAnyMore)
        return QStringLiteral("it stopped being a regular file while it was written");
    if (error != 0)
        return Reason(error);
    m_beside.clear();
    return {};
}

void OutputFile::Close() {
    m_file.Close();
    if (!m_beside.isEmpty())
        platform::RemoveFile(Native(m_beside));
    m_beside.clear();
    m_replaces = false;
}

QString WriteOutputFile(const QString& path, const QByteArray& contents) {
    OutputFile file;
    if (QString why = file.Open(path); !why.isEmpty())
        return why;
    if (QString why = file.Write(contents); !why.isEmpty())
        return why;
    return file.Commit();
}

QString WhyOutputNotWritable(const QString& path) {
    const Target target = Classify(path);
    switch (target.kind) {
    case platform::PathKind::Missing:
        return WhyFolderNotWritable(QFileInfo(target.path).absolutePath());
    case platform::PathKind::Regular:
        if (const QString why = WhyNotWritableFile(target.path); !why.isEmpty())
            return why;
        return WhyFolderNotWritable(QFileInfo(target.path).absolutePath());
    case platform::PathKind::Device:
    case platform::PathKind::Fifo:
        return WhyNotWritableFile(target.path);
    default:
        break;
    }
    return target.why;
}

bool ReplaceableByRename(const QString& path) {
    const platform::PathKind kind = Classify(path).kind;
    return kind == platform::PathKind::Missing || kind == platform::PathKind::Regular;
}

QString WhyFolderNotWritable(const QString& folder) {
    const Target target = Classify(folder);
    if (target.kind == platform::PathKind::Missing)
        return Reason(ENOENT);
    if (target.kind == platform::PathKind::Failed)
        return target.why;
    if (target.kind != platform::PathKind::Folder)
        return Reason(ENOTDIR);
    const int error = platform::WriteAccessError(Native(folder).c_str(), true);
    return error == 0 ? QString() : Reason(error);
}

} // namespace varno

#include "session/OutputFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varno {

namespace {

// As many links as the kernel itself follows before ELOOP.
constexpr int kMaxLinks = 40;
constexpr int kBesideNames = 100;

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

enum class Kind { Missing, Regular, Device, Fifo, Refused };

struct Target {
    QString path; // with every link followed
    Kind kind = Kind::Refused;
    mode_t mode = 0;
    QString why; // when refused
};

Target Refused(const QString& path, const QString& why) {
    return {path, Kind::Refused, 0, why};
}

// Where a link points, relative targets taken from the link's own folder; empty with errno.
QString LinkTarget(const QString& link) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(Native(link).constData(), buffer, sizeof buffer);
    if (n < 0)
        return {};
    if (n == static_cast<ssize_t>(sizeof buffer)) {
        errno = ENAMETOOLONG;
        return {};
    }
    return QFileInfo(link).dir().filePath(QFile::decodeName(QByteArray(buffer, static_cast<int>(n))));
}

Target Classify(const QString& path) {
    QString current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(Native(current).constData(), &info) != 0)
            return errno == ENOENT ? Target{current, Kind::Missing} : Refused(current, Reason(errno));
        if (S_ISLNK(info.st_mode)) {
            current = LinkTarget(current);
            if (current.isEmpty())
                return Refused(path, Reason(errno));
            continue;
        }
        if (S_ISREG(info.st_mode))
            return {current, Kind::Regular, static_cast<mode_t>(info.st_mode & 07777)};
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            return {current, Kind::Device};
        if (S_ISFIFO(info.st_mode))
            return {current, Kind::Fifo};
        if (S_ISDIR(info.st_mode))
            return Refused(current, Reason(EISDIR));
        return Refused(current, QStringLiteral("not a file, a device or a FIFO"));
    }
    return Refused(path, Reason(ELOOP));
}

QString WhyNotWritableFile(const QString& path) {
    return ::access(Native(path).constData(), W_OK) == 0 ? QString() : Reason(errno);
}

// A FIFO's reader that went away makes a write fail with EPIPE; held back here, the signal
// does not end the program instead.
class SigpipeHeld {
public:
    explicit SigpipeHeld(bool hold) : m_hold(hold) {
        if (!m_hold)
            return;
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
        m_wasPending = Pending();
    }
    ~SigpipeHeld() {
        if (!m_hold)
            return;
        if (!m_wasPending && Pending()) {
            const timespec now{};
            sigtimedwait(&m_pipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    static bool Pending() {
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        return sigismember(&pending, SIGPIPE) == 1;
    }

    bool m_hold;
    bool m_wasPending = false;
    sigset_t m_pipe{};
    sigset_t m_old{};
};

// Renames without replacing anything that appeared at `to` meanwhile.
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: a hard link refuses an existing name as well.
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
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
    case Kind::Missing:
        return OpenBeside(target.path, false, 0666);
    case Kind::Regular:
        if (const QString why = WhyNotWritableFile(target.path); !why.isEmpty())
            return why;
        return OpenBeside(target.path, true, target.mode);
    case Kind::Device:
        return OpenThrough(target.path, false);
    case Kind::Fifo:
        return OpenThrough(target.path, true);
    case Kind::Refused:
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
        const int fd = ::open(Native(beside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return Reason(errno);
        // The replaced file's permissions carry over; a new one gets the umask's.
        if (replaces)
            ::fchmod(fd, static_cast<mode_t>(mode));
        m_fd = fd;
        m_beside = beside;
        m_replaces = replaces;
        return {};
    }
    return Reason(EEXIST);
}

QString OutputFile::OpenThrough(const QString& target, bool fifo) {
    const int flags = O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | (fifo ? O_NONBLOCK : 0);
    const int fd = ::open(Native(target).constData(), flags);
    if (fd < 0)
        return fifo && errno == ENXIO ? QStringLiteral("no program reads the FIFO") : Reason(errno);
    if (fifo)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_fifo = fifo;
    return {};
}

QString OutputFile::Write(const char* data, qint64 size) {
    if (m_fd < 0)
        return Reason(EBADF);
    const SigpipeHeld held(m_fifo);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Reason(errno);
        if (n == 0)
            return Reason(EIO);
        done += n;
    }
    return {};
}

// On disk before it replaces anything, so a crash leaves the old file or the whole new one.
QString OutputFile::Commit() {
    if (m_beside.isEmpty())
        return m_fd < 0 ? Reason(EBADF) : QString();
    if (::fsync(m_fd) != 0)
        return Reason(errno);
    const QByteArray from = Native(m_beside);
    const QByteArray to = Native(m_target);
    if (m_replaces) {
        struct stat info {};
        if (::lstat(to.constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return QStringLiteral("it stopped being a regular file while it was written");
        if (::rename(from.constData(), to.constData()) != 0)
            return Reason(errno);
    } else if (RenameNoReplace(from, to) != 0) {
        return Reason(errno);
    }
    m_beside.clear();
    return {};
}

void OutputFile::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_beside.isEmpty())
        ::unlink(Native(m_beside).constData());
    m_beside.clear();
    m_replaces = false;
    m_fifo = false;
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
    case Kind::Missing:
        return WhyFolderNotWritable(QFileInfo(target.path).absolutePath());
    case Kind::Regular:
        if (const QString why = WhyNotWritableFile(target.path); !why.isEmpty())
            return why;
        return WhyFolderNotWritable(QFileInfo(target.path).absolutePath());
    case Kind::Device:
    case Kind::Fifo:
        return WhyNotWritableFile(target.path);
    case Kind::Refused:
        break;
    }
    return target.why;
}

bool ReplaceableByRename(const QString& path) {
    const Kind kind = Classify(path).kind;
    return kind == Kind::Missing || kind == Kind::Regular;
}

QString WhyFolderNotWritable(const QString& folder) {
    const QByteArray native = Native(folder);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return Reason(errno);
    if (!S_ISDIR(info.st_mode))
        return Reason(ENOTDIR);
    if (::access(native.constData(), W_OK | X_OK) != 0)
        return Reason(errno);
    return {};
}

} // namespace varno

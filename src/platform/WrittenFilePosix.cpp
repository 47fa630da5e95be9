/*
 * Finds out what a path really leads to, writes to it and moves finished files into place, giving
 * errno values as answers. Classification follows links by hand and returns the resolved path,
 * which the open and move calls can then use without meeting a link. A new file is created under
 * an unused name, written, synced and moved; a device or FIFO is opened and written directly.
 */
#include "platform/WrittenFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>

namespace varno::platform {

namespace {

// As many links as the kernel itself follows before ELOOP.
constexpr int kMaxLinks = 40;

// Where a link points, relative targets taken from the link's own folder; empty with errno.
std::string LinkTarget(const std::string& link) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n < 0)
        return {};
    // readlink cuts a long target without saying so, and a full buffer cannot be told from a cut
    // one, so both are refused.
    if (n == static_cast<ssize_t>(sizeof buffer)) {
        errno = ENAMETOOLONG;
        return {};
    }
    std::string target(buffer, static_cast<std::size_t>(n));
    if (!target.empty() && target.front() == '/')
        return target;
    const std::size_t slash = link.rfind('/');
    // A link "/var/log/app" pointing to "data/x" gives "/var/log/data/x". Without a slash the link
    // lies in the working directory, and its target is already relative to that.
    return slash == std::string::npos ? target : link.substr(0, slash + 1) + target;
}

PathTarget Failed(const std::string& path, int error) {
    return {path, PathKind::Failed, 0, error};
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
        // Noted after blocking, so that the destructor can tell a signal that was already waiting
        // from one raised by the writes in between.
        m_wasPending = Pending();
    }
    ~SigpipeHeld() {
        if (!m_hold)
            return;
        // A signal raised meanwhile is taken off with a zero time-out before the mask is restored;
        // unblocked while pending, it would be delivered then. One that was pending earlier is
        // left for whoever expects it.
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

} // namespace

PathTarget ClassifyPath(const std::string& path) {
    std::string current = path;
    // The bound is inclusive because the last round looks at what the 40th link points to; a 41st
    // link ends in ELOOP.
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        // A link to nothing ends here as Missing with the target's path, so a new file would go
        // where the link points.
        if (::lstat(current.c_str(), &info) != 0)
            return errno == ENOENT ? PathTarget{current, PathKind::Missing} : Failed(current, errno);
        if (S_ISLNK(info.st_mode)) {
            current = LinkTarget(current);
            if (current.empty())
                return Failed(path, errno);
            continue;
        }
        // 07777 keeps the permission, set-id and sticky bits and drops the file type.
        if (S_ISREG(info.st_mode))
            return {current, PathKind::Regular, static_cast<unsigned>(info.st_mode & 07777)};
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            return {current, PathKind::Device};
        if (S_ISFIFO(info.st_mode))
            return {current, PathKind::Fifo};
        if (S_ISDIR(info.st_mode))
            return {current, PathKind::Folder};
        return {current, PathKind::Unsupported, 0, 0, "not a file, a device or a FIFO"};
    }
    return Failed(path, ELOOP);
}

int WriteHandle::CreateNew(const std::string& path) {
    Close();
    // O_EXCL also refuses a link at that name, even a dangling one. The process's umask takes its
    // bits from 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    m_handle = fd;
    return 0;
}

int WriteHandle::OpenExisting(const std::string& path, bool fifo) {
    Close();
    // O_NONBLOCK makes opening a FIFO without a reader fail with ENXIO instead of waiting for one.
    // O_NOFOLLOW expects an already resolved path, and O_NOCTTY keeps a terminal from becoming the
    // controlling one.
    const int flags = O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | (fifo ? O_NONBLOCK : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return errno;
    // Back to blocking, so a full pipe makes Write wait rather than fail with EAGAIN.
    if (fifo)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_handle = fd;
    m_fifo = fifo;
    return 0;
}

void WriteHandle::CarryMode(unsigned mode) {
    ::fchmod(static_cast<int>(m_handle), static_cast<mode_t>(mode));
}

int WriteHandle::Write(const char* data, std::size_t size) {
    if (!IsOpen())
        return EBADF;
    const SigpipeHeld held(m_fifo);
    std::size_t done = 0;
    while (done < size) {
        // If 6 of 10 bytes are taken, the next round offers the remaining 4 from data + 6.
        const ssize_t n = ::write(static_cast<int>(m_handle), data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // No progress and no error would repeat for ever, so it counts as a failure.
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int WriteHandle::Sync() {
    return ::fsync(static_cast<int>(m_handle)) == 0 ? 0 : errno;
}

void WriteHandle::Close() {
    if (IsOpen())
        ::close(static_cast<int>(m_handle));
    // Resetting both fields makes a second Close harmless and keeps a later regular file from
    // being treated as a FIFO.
    m_handle = kClosed;
    m_fifo = false;
}

int MoveOver(const std::string& from, const std::string& to) {
    struct stat info {};
    // lstat does not follow links, so a link at the destination counts as not regular. When
    // nothing is there, rename goes ahead.
    if (::lstat(to.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return kNotRegularAnyMore;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int MoveToNewName(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS means the flag is not supported; other errors, EEXIST among them, are the
    // real answer.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link refuses an existing name as well.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

void RemoveFile(const std::string& path) {
    ::unlink(path.c_str());
}

} // namespace varno::platform

#include "platform/WrittenFile.h"

#include "platform/WideText.h"

#include <algorithm>
#include <cerrno>

namespace varno::platform {

namespace {

struct ErrorPair {
    DWORD windows;
    int errnoValue;
};

constexpr ErrorPair kErrors[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_DIRECTORY, ENOTDIR},
};

int LastError() {
    const DWORD error = GetLastError();
    for (const ErrorPair& pair : kErrors)
        if (pair.windows == error)
            return pair.errnoValue;
    return EIO;
}

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

constexpr const char* kNotRegular = "not a regular file";

} // namespace

// Opened without following a link, so that what is asked about is the name itself: NUL, COM1
// and pipes are no disk files, a link or junction is a reparse point.
PathTarget ClassifyPath(const std::string& path) {
    const HANDLE h =
        CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const int error = LastError();
        return error == ENOENT ? PathTarget{path, PathKind::Missing}
                               : PathTarget{path, PathKind::Failed, 0, error};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!disk || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {path, PathKind::Unsupported, 0, 0, kNotRegular};
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {path, PathKind::Folder};
    return {path, PathKind::Regular};
}

// Shared for deleting, so that MoveOver can move it while it is still open.
int WriteHandle::CreateNew(const std::string& path) {
    Close();
    const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return LastError();
    m_handle = reinterpret_cast<std::intptr_t>(h);
    return 0;
}

// ClassifyPath never names a device or a FIFO here.
int WriteHandle::OpenExisting(const std::string&, bool) {
    return ENOTSUP;
}

void WriteHandle::CarryMode(unsigned) {}

int WriteHandle::Write(const char* data, std::size_t size) {
    if (!IsOpen())
        return EBADF;
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(AsHandle(m_handle), data + done, chunk, &written, nullptr))
            return LastError();
        if (written == 0)
            return EIO;
        done += written;
    }
    return 0;
}

int WriteHandle::Sync() {
    return FlushFileBuffers(AsHandle(m_handle)) ? 0 : LastError();
}

void WriteHandle::Close() {
    if (IsOpen())
        CloseHandle(AsHandle(m_handle));
    m_handle = kClosed;
    m_fifo = false;
}

int MoveOver(const std::string& from, const std::string& to) {
    const PathKind kind = ClassifyPath(to).kind;
    if (kind != PathKind::Regular && kind != PathKind::Missing)
        return kNotRegularAnyMore;
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastError();
}

int MoveToNewName(const std::string& from, const std::string& to) {
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
}

void RemoveFile(const std::string& path) {
    DeleteFileW(Wide(path).c_str());
}

} // namespace varno::platform

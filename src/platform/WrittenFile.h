#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace varno::platform {

// What the file system holds at a path, for a writer that replaces nothing but a regular file.
// Paths are UTF-8. Every int answer is 0 on success, else an errno value (Windows' own errors
// are mapped to the nearest one).
enum class PathKind { Missing, Regular, Device, Fifo, Folder, Unsupported, Failed };

struct PathTarget {
    std::string path; // with every link followed
    PathKind kind = PathKind::Failed;
    unsigned mode = 0;         // a regular file's permission bits (Linux)
    int error = 0;             // when Failed
    const char* why = nullptr; // when Unsupported
};

// Linux follows symbolic links (as the kernel would) and knows devices and FIFOs; Windows knows
// regular files and folders only: a device, a pipe or a link is Unsupported.
PathTarget ClassifyPath(const std::string& path);

// One open file being written.
class WriteHandle {
public:
    WriteHandle() = default;
    ~WriteHandle() { Close(); }
    WriteHandle(const WriteHandle&) = delete;
    WriteHandle& operator=(const WriteHandle&) = delete;

    // A new file, refused with EEXIST when the name is taken; it may be moved while open.
    int CreateNew(const std::string& path);
    // An existing device or FIFO, written into; ENXIO when no program reads the FIFO.
    int OpenExisting(const std::string& path, bool fifo);
    // The permission bits of the file this one replaces (Linux; Windows has none to carry).
    void CarryMode(unsigned mode);
    // All of the bytes, resuming short writes; a FIFO whose reader left fails with EPIPE.
    int Write(const char* data, std::size_t size);
    // On the disk before anything is replaced.
    int Sync();
    void Close();
    bool IsOpen() const { return m_handle != kClosed; }

private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t m_handle = kClosed;
    bool m_fifo = false;
};

// The answer of MoveOver when `to` is no longer a regular file.
constexpr int kNotRegularAnyMore = -1;
// Moves from over to, which must be a regular file or nothing (checked just before).
int MoveOver(const std::string& from, const std::string& to);
// Moves from to a name nothing holds, refused with EEXIST if something appeared there.
int MoveToNewName(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);

} // namespace varno::platform

#pragma once

#include "platform/WrittenFile.h"

#include <QByteArray>
#include <QString>

namespace varno {

// A file this program writes for its user (a report, a capture, an export), written so that
// nothing but a file of its own is ever replaced:
//  - a new path or a regular file is written beside it and renamed over it by Commit, so a
//    write that fails (a full disk) leaves the old file as it was and no partial one;
//  - a device or a FIFO is written into, as a shell's redirection would, and its errors are
//    reported (ENOSPC from /dev/full); a FIFO nobody reads is refused at once instead of
//    waiting for a reader, and a reader that leaves fails the write instead of the program;
//  - a symbolic link is followed to what it names, which gets the same rules: the link stays;
//  - a folder, a socket or a link that leads nowhere it can end is refused.
// On Windows a regular file or a new path is written the same way (moved in by MoveFileEx, on
// the disk first); anything else there (a device, a pipe, a link) is refused.
// Every answer is empty on success, else the system's reason.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens for writing; what is at path stays untouched until Commit.
    QString Open(const QString& path);
    // All of the bytes, resuming short writes.
    QString Write(const char* data, qint64 size);
    QString Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Puts what was written in place; the file stays open for more writes.
    QString Commit();
    // A file never committed is removed, and what was at the path stays as it was.
    void Close();

    bool isOpen() const { return m_file.IsOpen(); }
    // As given to Open.
    const QString& path() const { return m_path; }
    bool writesThrough() const { return isOpen() && m_beside.isEmpty(); }

private:
    QString OpenBeside(const QString& target, bool replaces, unsigned mode);
    QString OpenThrough(const QString& target, bool fifo);

    platform::WriteHandle m_file;
    QString m_path;
    QString m_target; // the path with its links followed
    QString m_beside; // written here until committed
    bool m_replaces = false;
};

// The whole of contents into path by OutputFile's rules.
QString WriteOutputFile(const QString& path, const QByteArray& contents);

// What OutputFile::Open would refuse, found without creating or opening anything, so a run
// can stop before it sends. A FIFO's reader is not looked for: opening it would end its input.
QString WhyOutputNotWritable(const QString& path);
// Whether path, its links followed, is a regular file or nothing yet: what a writer that
// renames a new file over it (as QSettings does) may replace.
bool ReplaceableByRename(const QString& path);

// An existing folder that files may be made in.
QString WhyFolderNotWritable(const QString& folder);

} // namespace varno

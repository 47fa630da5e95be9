// Output files against every kind of path they may meet: nothing but a file of their own is
// replaced, devices and FIFOs are written into, links are followed, failures leave the old file.
#include "session/OutputFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Drives the output file code over real paths in a scratch folder, where an empty string means
// success and any other is the reason for failure. A table of cases feeds two tests: each row
// makes its path, names the expected reason and checks what is there afterwards, once for the
// write and once for the check made beforehand. Rows that depend on permissions go through a child
// process when the tests run as root. The stream tests then take one OutputFile through Open,
// Write, Commit and Close, or leave out a step to see what stays.
const QByteArray kOld = "an earlier run's report\n";
const QByteArray kNew = "<testsuite name=\"x\"/>\n";
constexpr uid_t kNobody = 65534;

// A file that cannot be opened gives a marker text rather than an empty array, so a missing file
// is not mistaken for an empty one when contents are compared.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// ASSERT_TRUE only leaves this function: the test is marked failed, but the caller goes on with
// its next line. The file is closed, and so flushed, on return.
void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Uses lstat, so a link is reported as a link and not as what it points to. A path that is not
// there gives 0, which equals none of the file types compared here.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

mode_t TypeOf(const QString& path) {
    return ModeOf(path) & S_IFMT;
}

// As root the nodes are made in the scratch folder, so no test ever writes near /dev;
// otherwise the system's own are used, which a user could not replace anyway.
QString CharDevice(const QString& folder, const char* name, unsigned minor) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    // Making a device node can be refused even to root, as in a container, so a failed mknod falls
    // through to the system's device as well. Major number 1 holds the memory devices; the callers
    // pass minor 3 for null and 7 for full.
    if (::geteuid() == 0 &&
        ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0)
        return path;
    return QStringLiteral("/dev/") + QString::fromLatin1(name);
}

// Runs `call` as a user that permissions apply to (root passes every check), in a child.
QString AsUnprivileged(const std::function<QString()>& call) {
    // Without root, permissions already apply to this process, so no child is needed.
    if (::geteuid() != 0)
        return call();
    // The child has its own copy of memory, so its answer has to come back as bytes through a
    // pipe.
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QStringLiteral("(no pipe)");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        const QByteArray answer =
            ::setresgid(kNobody, kNobody, kNobody) == 0 && ::setresuid(kNobody, kNobody, kNobody) == 0
                ? call().toUtf8()
                : QByteArray("(could not drop privileges)");
        // _exit follows at once, so the child neither returns into the test run nor runs exit
        // handlers on state copied from the parent.
        [[maybe_unused]] const ssize_t n = ::write(pipe[1], answer.constData(), answer.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    // The parent has closed its own write end by now. Otherwise the loop below would never see the
    // end of the data, since read returns 0 only when the last write end is closed.
    QByteArray answer;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    // An empty answer compares equal to QString(), so success comes through the pipe as success.
    return QString::fromUtf8(answer);
}

// One row of the table. The path that make returns is handed to the call under test and then to
// check, together with the scratch folder.
struct Case {
    const char* name;
    // Makes what the output path is and returns it.
    std::function<QString(const QString& folder)> make;
    QString reason; // expected from the write, empty for success
    // What must hold afterwards; the default: the path holds the new bytes.
    std::function<void(const QString& folder, const QString& path)> check;
    // Set where the refusal comes from permission bits. Only the call under test changes user;
    // make and check run as the test's own user.
    bool unprivileged = false;
};

// Every row has to name its check, this one or its own, because calling an empty std::function
// throws.
void HoldsNew(const QString&, const QString& path) {
    EXPECT_EQ(Read(path), kNew);
}

// Hidden entries are listed only on request, so the flag makes dot-named .part files count too.
// Subfolders are not searched.
QStringList Leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

class OutputFileTest : public ::testing::TestWithParam<Case> {
protected:
    // QTemporaryDir makes its folder for the owner alone. Opened to all, it lets the unprivileged
    // child in, so that a "Permission denied" comes from the file or folder under test and not
    // from this one. Qt keeps these flags in hex digits (owner, user, group, others), hence 0x7777
    // and not octal 0777.
    void SetUp() override { QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777)); }
    QString Folder() const { return m_dir.path(); }
    QTemporaryDir m_dir;
};

// The rows are built when the suite is instantiated, before any fixture exists, which is why the
// folder reaches them as an argument.
std::vector<Case> Cases() {
    return {
        {"NewFile", [](const QString& f) { return QDir(f).filePath("run.xml"); }, {}, HoldsNew},
        {"RegularFileReplacedWithItsPermissions",
         [](const QString& f) {
             const QString path = QDir(f).filePath("run.xml");
             Put(path, kOld);
             ::chmod(QFile::encodeName(path).constData(), 0640);
             return path;
         },
         {},
         [](const QString&, const QString& path) {
             EXPECT_EQ(Read(path), kNew);
             // The mask takes off the file type bits. 0640 is neither the 0644 a new file gets
             // under umask 022 nor the 0600 of a private temporary file, so finding it again shows
             // that the old mode was carried over.
             EXPECT_EQ(ModeOf(path) & 07777, 0640u);
         }},
        {"LinkToAFileWritesTheFileAndStays",
         [](const QString& f) {
             Put(QDir(f).filePath("real.xml"), kOld);
             // A relative target is resolved from the link's own folder, not from the working
             // directory.
             QFile::link("real.xml", QDir(f).filePath("run.xml"));
             return QDir(f).filePath("run.xml");
         },
         {},
         [](const QString& f, const QString& path) {
             EXPECT_EQ(TypeOf(path), S_IFLNK);
             EXPECT_EQ(Read(QDir(f).filePath("real.xml")), kNew);
         }},
        {"LinkToANewFileMakesIt",
         [](const QString& f) {
             // The link dangles at first: later.xml does not exist until the write makes it.
             QFile::link(QDir(f).filePath("later.xml"), QDir(f).filePath("run.xml"));
             return QDir(f).filePath("run.xml");
         },
         {},
         [](const QString& f, const QString& path) {
             EXPECT_EQ(TypeOf(path), S_IFLNK);
             EXPECT_EQ(Read(QDir(f).filePath("later.xml")), kNew);
         }},
        {"NullDeviceWrittenThrough",
         [](const QString& f) { return CharDevice(f, "null", 3); },
         {},
         [](const QString&, const QString& path) { EXPECT_EQ(TypeOf(path), S_IFCHR); }},
        {"LinkToNullDeviceStaysALinkToIt",
         [](const QString& f) {
             QFile::link(CharDevice(f, "null", 3), QDir(f).filePath("run.pcapng"));
             return QDir(f).filePath("run.pcapng");
         },
         {},
         [](const QString& f, const QString& path) {
             EXPECT_EQ(TypeOf(path), S_IFLNK);
             // Looks at the node behind the link: it must still be a character device, not a
             // regular file moved into its place.
             EXPECT_EQ(TypeOf(QFile::symLinkTarget(path)), S_IFCHR);
             EXPECT_EQ(Leftovers(f), QStringList());
         }},
        {"FullDeviceReportsNoSpace", [](const QString& f) { return CharDevice(f, "full", 7); },
         "No space left on device",
         [](const QString&, const QString& path) { EXPECT_EQ(TypeOf(path), S_IFCHR); }},
        {"FifoWithoutReaderRefusedAtOnce",
         [](const QString& f) {
             // Nobody opens the read end. A plain blocking open for writing would wait for a
             // reader and hang the test.
             const QString path = QDir(f).filePath("pipe");
             ::mkfifo(QFile::encodeName(path).constData(), 0666);
             return path;
         },
         "no program reads the FIFO",
         [](const QString&, const QString& path) { EXPECT_EQ(TypeOf(path), S_IFIFO); }},
        {"FolderRefused", [](const QString& f) { return f; }, "Is a directory",
         [](const QString& f, const QString&) { EXPECT_EQ(Leftovers(f), QStringList()); }},
        {"MissingFolder", [](const QString& f) { return QDir(f).filePath("reports/run.xml"); },
         "No such file or directory",
         [](const QString& f, const QString&) {
             EXPECT_FALSE(QFileInfo::exists(QDir(f).filePath("reports")));
         }},
        {"LinkLoopRefused",
         [](const QString& f) {
             // a points to b and b back to a, so resolving either one never reaches a file.
             QFile::link("b", QDir(f).filePath("a"));
             QFile::link("a", QDir(f).filePath("b"));
             return QDir(f).filePath("a");
         },
         "Too many levels of symbolic links",
         [](const QString& f, const QString& path) {
             EXPECT_EQ(TypeOf(path), S_IFLNK);
             EXPECT_EQ(Leftovers(f), QStringList());
         }},
        {"ReadOnlyFileKept",
         [](const QString& f) {
             const QString path = QDir(f).filePath("run.xml");
             // The folder is writable to all, so the system itself would allow a rename over this
             // file. The refusal has to come from the file's own mode, 0444.
             Put(path, kOld);
             ::chmod(QFile::encodeName(path).constData(), 0444);
             return path;
         },
         "Permission denied", [](const QString&, const QString& path) { EXPECT_EQ(Read(path), kOld); }, true},
        {"ReadOnlyFolderRefused",
         [](const QString& f) {
             // Mode 0555 lets the folder be listed and entered, but nothing can be created in it.
             const QString inner = QDir(f).filePath("locked");
             QDir(f).mkdir("locked");
             ::chmod(QFile::encodeName(inner).constData(), 0555);
             return QDir(inner).filePath("run.xml");
         },
         "Permission denied",
         [](const QString&, const QString& path) { EXPECT_FALSE(QFileInfo::exists(path)); }, true},
    };
}

TEST_P(OutputFileTest, WritesOnlyWhatIsItsOwn) {
    const Case& c = GetParam();
    const QString path = c.make(Folder());
    const auto write = [&path] { return varno::WriteOutputFile(path, kNew); };
    const QString reason = c.unprivileged ? AsUnprivileged(write) : write();
    EXPECT_EQ(reason, c.reason);
    c.check(Folder(), path);
    // Asked after successes and failures alike: a temporary file must have been moved in or
    // removed.
    EXPECT_EQ(Leftovers(Folder()), QStringList());
}

// The check made before a run sends agrees with the write, except for a FIFO's reader,
// which it must not look for.
TEST_P(OutputFileTest, CheckBeforehandAgrees) {
    const Case& c = GetParam();
    const QString path = c.make(Folder());
    const auto check = [&path] { return varno::WhyOutputNotWritable(path); };
    const QString reason = c.unprivileged ? AsUnprivileged(check) : check();
    // The full device fails only when bytes reach it, and the FIFO only for want of a reader, so
    // for these two rows the check must find nothing wrong. For the others it must give the same
    // text as the write.
    const bool failsOnlyWhenWritten = c.reason == "No space left on device" || c.reason.contains("FIFO");
    EXPECT_EQ(reason, failsOnlyWhenWritten ? QString() : c.reason);
}

INSTANTIATE_TEST_SUITE_P(Paths, OutputFileTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

class OutputFileStreamTest : public ::testing::Test {
protected:
    QString Path() const { return QDir(m_dir.path()).filePath("run.pcapng"); }
    QTemporaryDir m_dir;
};

// A capture stays beside its file until it is put in place; abandoned, the old file stays.
TEST_F(OutputFileStreamTest, OldFileStaysUntilCommitted) {
    Put(Path(), kOld);
    {
        // The scope ends without Commit or Close, so it is the destructor that has to drop the new
        // bytes.
        varno::OutputFile file;
        ASSERT_EQ(file.Open(Path()), QString());
        EXPECT_FALSE(file.writesThrough());
        EXPECT_EQ(file.Write(kNew), QString());
        EXPECT_EQ(Read(Path()), kOld);
    }
    EXPECT_EQ(Read(Path()), kOld);
    EXPECT_EQ(Leftovers(m_dir.path()), QStringList());
}

TEST_F(OutputFileStreamTest, WritesGoOnAfterCommit) {
    varno::OutputFile file;
    ASSERT_EQ(file.Open(Path()), QString());
    // Written before Commit, while kNew comes after it. Finding kOld + kNew at the end shows that
    // the later write went on in the same file and did not start a new one.
    ASSERT_EQ(file.Write(kOld), QString());
    ASSERT_EQ(file.Commit(), QString());
    ASSERT_EQ(file.Write(kNew), QString());
    file.Close();
    EXPECT_EQ(Read(Path()), kOld + kNew);
}

// A disk that fills midway: the old report stays whole, no partial or empty one replaces it.
TEST_F(OutputFileStreamTest, FullDiskLeavesTheOldFile) {
    Put(Path(), kOld);
    QString reason;
    {
        const FileSizeLimit limit(1000);
        // 4000 bytes against a limit of 1000, so the write cannot finish. Exceeding a size limit
        // gives "File too large", not the "No space left on device" of a full disk. The inner
        // scope lifts the limit before the files are looked at.
        reason = varno::WriteOutputFile(Path(), QByteArray(4000, 'x'));
    }
    EXPECT_EQ(reason, QString("File too large"));
    EXPECT_EQ(Read(Path()), kOld);
    EXPECT_EQ(Leftovers(m_dir.path()), QStringList());
}

// A reader that leaves fails the write; the program goes on.
TEST_F(OutputFileStreamTest, FifoReaderGoneFailsTheWrite) {
    const QByteArray fifo = QFile::encodeName(Path());
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // The reader must be there before Open, which refuses a FIFO without one. O_NONBLOCK lets this
    // open return at once; otherwise it would wait for a writer that this same thread has yet to
    // become.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    varno::OutputFile file;
    ASSERT_EQ(file.Open(Path()), QString());
    EXPECT_TRUE(file.writesThrough());
    EXPECT_EQ(file.Write(kOld), QString());
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), kOld.size());
    ::close(reader);
    // With the last reader gone the write fails with EPIPE. The system's default would also be a
    // SIGPIPE that ends the program, so reaching the comparison is part of the test.
    EXPECT_EQ(file.Write(kNew), QString("Broken pipe"));
    EXPECT_EQ(TypeOf(Path()), S_IFIFO);
}

} // namespace

// What output files do alike on Linux and Windows: a new path or a regular file is written
// beside and moved in, even while still open; a folder is refused; on Windows, where nothing
// but a disk file is written, a device name is refused with its reason.
#include "session/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kOld = "an earlier run's report\n";
const QByteArray kNew = "<testsuite name=\"x\"/>\n";

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct Case {
    const char* name;
    bool existing;
    const char* file; // UTF-8
};

class OutputFileReplaceTest : public ::testing::TestWithParam<Case> {
protected:
    QString Path() const { return QDir(m_dir.path()).filePath(QString::fromUtf8(GetParam().file)); }
    QTemporaryDir m_dir;
};

TEST_P(OutputFileReplaceTest, WrittenBesideAndMovedIn) {
    if (GetParam().existing) {
        QFile old(Path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(kOld);
    }
    EXPECT_EQ(varno::WhyOutputNotWritable(Path()), QString());
    EXPECT_TRUE(varno::ReplaceableByRename(Path()));
    EXPECT_EQ(varno::WriteOutputFile(Path(), kNew), QString());
    EXPECT_EQ(Read(Path()), kNew);
    EXPECT_EQ(FolderEntries(m_dir.path()), QStringList{QString::fromUtf8(GetParam().file)});
}

// Moved in while open, as a capture is at its first save, then written on and closed.
TEST_P(OutputFileReplaceTest, MovedInWhileOpen) {
    if (GetParam().existing) {
        QFile old(Path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(kOld);
    }
    varno::OutputFile file;
    ASSERT_EQ(file.Open(Path()), QString());
    EXPECT_FALSE(file.writesThrough());
    ASSERT_EQ(file.Write(kNew), QString());
    ASSERT_EQ(file.Commit(), QString());
    ASSERT_EQ(file.Write(kNew), QString());
    file.Close();
    EXPECT_EQ(Read(Path()), kNew + kNew);
    EXPECT_EQ(FolderEntries(m_dir.path()), QStringList{QString::fromUtf8(GetParam().file)});
}

INSTANTIATE_TEST_SUITE_P(Paths, OutputFileReplaceTest,
                         ::testing::Values(Case{"NewPath", false, "report.xml"},
                                           Case{"RegularFile", true, "report.xml"},
                                           Case{"ChineseName", true, "测试报告.xml"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(OutputFileRefusalTest, AFolderIsRefusedAndStays) {
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("reports");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(varno::WhyOutputNotWritable(folder).isEmpty());
    EXPECT_FALSE(varno::WriteOutputFile(folder, kNew).isEmpty());
    EXPECT_FALSE(varno::ReplaceableByRename(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"reports"});
}

TEST(OutputFileRefusalTest, AMissingFolderIsNamed) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("gone/report.xml");
    EXPECT_FALSE(varno::WhyOutputNotWritable(path).isEmpty());
    EXPECT_FALSE(varno::WriteOutputFile(path, kNew).isEmpty());
    EXPECT_FALSE(varno::WhyFolderNotWritable(QDir(dir.path()).filePath("gone")).isEmpty());
    EXPECT_EQ(varno::WhyFolderNotWritable(dir.path()), QString());
}

#ifdef _WIN32
// A device is no disk file: refused before anything is opened, and by Open itself.
TEST(OutputFileRefusalTest, ADeviceIsRefusedOnWindows) {
    for (const QString& device : {QStringLiteral("NUL"), QStringLiteral("\\\\.\\NUL")}) {
        EXPECT_EQ(varno::WhyOutputNotWritable(device), QStringLiteral("not a regular file"))
            << device.toStdString();
        varno::OutputFile file;
        EXPECT_EQ(file.Open(device), QStringLiteral("not a regular file")) << device.toStdString();
        EXPECT_FALSE(file.isOpen());
        EXPECT_FALSE(varno::ReplaceableByRename(device));
    }
}
#endif

} // namespace

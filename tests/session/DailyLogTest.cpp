// The day's log file on its own: every text once, byte for byte, whatever fails between saves.
#include "session/DailyLog.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Adds text to a DailyLog, saves it and compares the file's bytes with the expected text in
// GB18030. This function is both the encoder given to the log and the source of the expected
// bytes. Save takes a folder and a time and ends with a trailer, while SaveUnwrittenTo takes a
// path and adds none. Failures are forced by a file size limit and by a file standing where the
// folder should be.
QByteArray Gb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// Gives both the file name, data20261215.txt, and the time in the trailers.
const QDateTime kNoon(QDate(2026, 12, 15), QTime(12, 0, 5));

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and a
// fresh log.
class DailyLogTest : public ::testing::Test {
protected:
    QString DayFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("data20261215.txt")); }
    QTemporaryDir m_dir;
    varno::DailyLog m_log{&Gb18030};
};

TEST_F(DailyLogTest, SavesWriteEachTextOnceWithTrailers) {
    m_log.Add(u"\r\n网关探测\nsecond", 0);
    const varno::DailyLog::SaveResult first = m_log.Save(m_dir.path(), kNoon);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.lines, 2);
    EXPECT_EQ(first.file, DayFile());
    const varno::DailyLog::SaveResult second = m_log.Save(m_dir.path(), kNoon); // nothing new
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.lines, 0);
    const QString trailer =
        QStringLiteral("\r\n/*************保存的时间节点 2026-12-15 12:00:05****************/\r\n");
    // The lone \n is written as \r\n, and the save with nothing new still adds its trailer.
    EXPECT_EQ(Read(DayFile()), Gb18030(QStringLiteral("\r\n网关探测\r\nsecond") + trailer + trailer));
}

TEST_F(DailyLogTest, TimePrefixStartsEachNonEmptyLine) {
    const qint64 at = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7, 42)).toMSecsSinceEpoch();
    m_log.SetTimePrefix(true);
    // The empty line gets no time. This text ends its line, so "continued" starts a new one with a
    // time of its own.
    m_log.Add(u"\r\n\r\nsent\r\n", at);
    m_log.Add(u"continued", at);
    EXPECT_TRUE(m_log.SaveUnwrittenTo(DayFile()).ok);
    EXPECT_EQ(Read(DayFile()), QByteArray("\r\n\r\n09:05:07.042 sent\r\n09:05:07.042 continued"));
}

// A write that stops midway leaves the rest for the next save, which starts with the very
// next byte: no byte twice, none skipped, the first trailer kept where it was.
TEST_F(DailyLogTest, AWriteStoppedMidwayContinuesFromTheNextByte) {
    QString text;
    // Comes to 9090 bytes, so the limit of 5000 cuts inside row 222, just after its 第.
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("\r\n第 %1 行 ED 05 78 56").arg(i);
    m_log.Add(text, 0);
    {
        const FileSizeLimit limit(5000);
        const varno::DailyLog::SaveResult failed = m_log.Save(m_dir.path(), kNoon);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.error, QStringLiteral("File too large"));
        EXPECT_EQ(Read(DayFile()).size(), 5000);
    }
    // Added while the rest of the first text still waits, so it must land after that rest and the
    // first trailer.
    m_log.Add(u"\r\nlater", 0);
    EXPECT_TRUE(m_log.Save(m_dir.path(), kNoon).ok);
    const QString trailer =
        QStringLiteral("\r\n/*************保存的时间节点 2026-12-15 12:00:05****************/\r\n");
    EXPECT_EQ(Read(DayFile()), Gb18030(text + trailer + QStringLiteral("\r\nlater") + trailer));
}

// Here no byte got out, so the failed save leaves no trailer behind: the file ends up with one,
// not two.
TEST_F(DailyLogTest, NothingWrittenKeepsEverythingWithoutAStrayTrailer) {
    m_log.Add(u"\r\nkept", 0);
    const QString blocked = QDir(m_dir.path()).filePath(QStringLiteral("log"));
    QFile(blocked).open(QIODevice::WriteOnly); // a file where the folder should be
    const varno::DailyLog::SaveResult failed = m_log.Save(blocked, kNoon);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, QStringLiteral("Not a directory"));
    EXPECT_EQ(m_log.unwrittenLines(), 1);
    // The kept line goes to whichever folder the next save names.
    EXPECT_TRUE(m_log.Save(m_dir.path(), kNoon).ok);
    EXPECT_EQ(Read(DayFile()),
              Gb18030(QStringLiteral(
                  "\r\nkept\r\n/*************保存的时间节点 2026-12-15 12:00:05****************/\r\n")));
}

} // namespace

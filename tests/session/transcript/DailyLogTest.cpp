// The day's log file on its own: every text once, byte for byte, whatever fails between saves.
#include "session/transcript/DailyLog.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Also the encoder handed to the log under test, so the expected texts pass through the same
// conversion as the written ones. Each call makes its own encoder, so no conversion state carries
// over from one text to the next.
QByteArray Gb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// Fixed, so that both the file name (data20261215.txt) and the trailer's 12:00:05 can be written
// out in the expectations.
const QDateTime kNoon(QDate(2026, 12, 15), QTime(12, 0, 5));

// A file that can't be opened reads as empty; every expectation here wants some bytes, so a
// missing file still fails the test.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DailyLogTest : public ::testing::Test {
protected:
    // Spelled out instead of asked of the log, which pins the name that a save derives from its
    // date.
    QString DayFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("data20261215.txt")); }
    QTemporaryDir m_dir;
    varno::DailyLog m_log{&Gb18030};
};

TEST_F(DailyLogTest, SavesWriteEachTextOnceWithTrailers) {
    // The lone \n reaches the file as \r\n, while the \r\n before it is not doubled. Two breaks
    // make the two lines that the save reports.
    m_log.Add(u"\r\n网关探测\nsecond", 0);
    const varno::DailyLog::SaveResult first = m_log.Save(m_dir.path(), kNoon);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.lines, 2);
    EXPECT_EQ(first.file, DayFile());
    // A save without new text still succeeds and adds its trailer, hence two trailers in a row
    // below.
    const varno::DailyLog::SaveResult second = m_log.Save(m_dir.path(), kNoon); // nothing new
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.lines, 0);
    const QString trailer =
        QStringLiteral("\r\n/*************保存的时间节点 2026-12-15 12:00:05****************/\r\n");
    EXPECT_EQ(Read(DayFile()), Gb18030(QStringLiteral("\r\n网关探测\r\nsecond") + trailer + trailer));
}

TEST_F(DailyLogTest, TimePrefixStartsEachNonEmptyLine) {
    // Built from local time, so the expected 09:05:07.042 holds in whatever zone the test runs.
    const qint64 at = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7, 42)).toMSecsSinceEpoch();
    m_log.SetTimePrefix(true);
    // The two empty lines get no prefix. The last break opens a line that stays bare until
    // "continued" arrives and brings the prefix with it.
    m_log.Add(u"\r\n\r\nsent\r\n", at);
    m_log.Add(u"continued", at);
    // Takes a file path instead of a folder and adds no trailer: the file ends with the text
    // itself.
    EXPECT_TRUE(m_log.SaveUnwrittenTo(DayFile()).ok);
    EXPECT_EQ(Read(DayFile()), QByteArray("\r\n\r\n09:05:07.042 sent\r\n09:05:07.042 continued"));
}

// A write that stops midway leaves the rest for the next save, which starts with the very
// next byte: no byte twice, none skipped, the first trailer kept where it was.
TEST_F(DailyLogTest, AWriteStoppedMidwayContinuesFromTheNextByte) {
    QString text;
    // Each line is 20 bytes plus its number's digits in GB18030: 400 * 20 + 1090 = 9090 bytes, so
    // the limit below falls inside the text.
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("\r\n第 %1 行 ED 05 78 56").arg(i);
    m_log.Add(text, 0);
    {
        // Lives only in this block, so the save after it can write again.
        const FileSizeLimit limit(5000);
        const varno::DailyLog::SaveResult failed = m_log.Save(m_dir.path(), kNoon);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.error, QStringLiteral("File too large"));
        EXPECT_EQ(Read(DayFile()).size(), 5000);
    }
    // Added after the failed save but before its trailer is in the file. It still has to land
    // behind that trailer, because the trailer keeps its place in the unwritten bytes.
    m_log.Add(u"\r\nlater", 0);
    EXPECT_TRUE(m_log.Save(m_dir.path(), kNoon).ok);
    const QString trailer =
        QStringLiteral("\r\n/*************保存的时间节点 2026-12-15 12:00:05****************/\r\n");
    EXPECT_EQ(Read(DayFile()), Gb18030(text + trailer + QStringLiteral("\r\nlater") + trailer));
}

TEST_F(DailyLogTest, NothingWrittenKeepsEverythingWithoutAStrayTrailer) {
    m_log.Add(u"\r\nkept", 0);
    const QString blocked = QDir(m_dir.path()).filePath(QStringLiteral("log"));
    // The temporary QFile closes at the end of the statement and leaves an empty file behind.
    QFile(blocked).open(QIODevice::WriteOnly); // a file where the folder should be
    const varno::DailyLog::SaveResult failed = m_log.Save(blocked, kNoon);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, QStringLiteral("Not a directory"));
    EXPECT_EQ(m_log.unwrittenLines(), 1);
    // Another folder than the failed one: the unwritten text is not tied to where it was first
    // meant to go. Unlike after a partial write, the failed save's trailer is dropped, so only one
    // appears.
    EXPECT_TRUE(m_log.Save(m_dir.path(), kNoon).ok);
    EXPECT_EQ(Read(DayFile()),
              Gb18030(QStringLiteral(
                  "\r\nkept\r\n/*************保存的时间节点 2026-12-15 12:00:05****************/\r\n")));
}

// Written ahead between saves: the day's file holds the text once, in order, with trailers
// only where saves were; the save counts the lines written ahead.
TEST_F(DailyLogTest, WriteAheadHandsOnTextWithoutATrailer) {
    const QString first = QStringLiteral("\r\n网关探测 ED 05\r\nsecond");
    m_log.Add(first, 0);
    const varno::DailyLog::SaveResult ahead = m_log.WriteAhead(m_dir.path(), kNoon.date());
    EXPECT_TRUE(ahead.ok);
    EXPECT_EQ(m_log.unwrittenBytes(), 0);
    EXPECT_EQ(m_log.unwrittenLines(), 0);
    // Two separate counts: nothing is left to write, yet both lines still wait for a save.
    EXPECT_EQ(m_log.linesSinceSave(), 2);
    EXPECT_EQ(Read(DayFile()), Gb18030(first));
    // The first words continue "second", so this adds one line, not two. With "fourth" the save
    // reports 2 + 1 + 1 = 4.
    m_log.Add(u" continued\r\nthird", 0);
    EXPECT_TRUE(m_log.WriteAhead(m_dir.path(), kNoon.date()).ok);
    m_log.Add(u"\r\nfourth", 0);
    const varno::DailyLog::SaveResult saved = m_log.Save(m_dir.path(), kNoon);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.lines, 4);
    EXPECT_EQ(m_log.linesSinceSave(), 0);
    const QString trailer =
        QStringLiteral("\r\n/*************保存的时间节点 2026-12-15 12:00:05****************/\r\n");
    EXPECT_EQ(Read(DayFile()), Gb18030(first + QStringLiteral(" continued\r\nthird\r\nfourth") + trailer));
}

// A write-ahead that stops midway, then more text, more write-aheads and a save: every
// byte once and in order.
TEST_F(DailyLogTest, WriteAheadStoppedMidwayDuplicatesNothing) {
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("\r\n第 %1 行 ED 05 78 56").arg(i);
    m_log.Add(text, 0);
    {
        const FileSizeLimit limit(3000);
        const varno::DailyLog::SaveResult failed = m_log.WriteAhead(m_dir.path(), kNoon.date());
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.error, QStringLiteral("File too large"));
        // Queued behind the unwritten rest of the first text. The file is already at its limit, so
        // the next attempt adds no byte and the size stays 3000.
        m_log.Add(u"\r\nwhile failing", 0);
        EXPECT_FALSE(m_log.WriteAhead(m_dir.path(), kNoon.date()).ok);
        EXPECT_EQ(Read(DayFile()).size(), 3000);
    }
    EXPECT_GT(m_log.unwrittenBytes(), 0);
    EXPECT_TRUE(m_log.WriteAhead(m_dir.path(), kNoon.date()).ok);
    m_log.Add(u"\r\nlast", 0);
    const varno::DailyLog::SaveResult saved = m_log.Save(m_dir.path(), kNoon);
    EXPECT_TRUE(saved.ok);
    // 400 numbered lines, "while failing" and "last", each counted once however many attempts its
    // bytes took.
    EXPECT_EQ(saved.lines, 402);
    const QString trailer =
        QStringLiteral("\r\n/*************保存的时间节点 2026-12-15 12:00:05****************/\r\n");
    EXPECT_EQ(Read(DayFile()), Gb18030(text + QStringLiteral("\r\nwhile failing\r\nlast") + trailer));
}

} // namespace

// The transcript's policy without a window: when the day's file is written, and that every
// line reaches it exactly once whatever fails in between.
#include "session/transcript/Transcript.h"

#include "support/CoreApplication.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString Lines(int from, int count, const QString& prefix = QStringLiteral("line")) {
    QString text;
    for (int i = from; i < from + count; ++i)
        text += QStringLiteral("\r\n%1 %2").arg(prefix).arg(i);
    return text;
}

class TranscriptTest : public ::testing::Test {
protected:
    TranscriptTest() {
        QObject::connect(&m_transcript, &varno::Transcript::saved,
                         [this](const varno::DailyLog::SaveResult& saved) { m_savedLines << saved.lines; });
        QObject::connect(&m_transcript, &varno::Transcript::wroteAhead, [this] { ++m_writtenAhead; });
        QObject::connect(&m_transcript, &varno::Transcript::failed,
                         [this](const QString& error) { m_failures << error; });
    }

    QString Folder() const { return QDir(m_dir.path()).filePath(QStringLiteral("log")); }
    QString DayFile() const {
        return QDir(Folder()).filePath(varno::DailyLog::FileName(QDate::currentDate()));
    }
    // The day's file with each save's trailer as "<saved>".
    QString DayText() const {
        QFile file(DayFile());
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<no file>");
        static const QRegularExpression trailer(QStringLiteral(
            "\r\n/\\*{13}保存的时间节点 \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\*{16}/\r\n"));
        return QString::fromUtf8(file.readAll()).replace(trailer, QStringLiteral("<saved>"));
    }
    // A full disk: the day's file steps aside for /dev/full.
    void FillDisk() {
        ASSERT_TRUE(QFile::rename(DayFile(), DayFile() + QStringLiteral(".aside")));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), DayFile()));
    }
    void FreeDisk() {
        ASSERT_TRUE(QFile::remove(DayFile()));
        ASSERT_TRUE(QFile::rename(DayFile() + QStringLiteral(".aside"), DayFile()));
    }
    void Append(const QString& text) { m_transcript.Append(text); }
    // A saved first line, then a flush of 1000 lines that fails on a full disk; its report
    // has not reached the transcript yet.
    void FailAFlushWhoseReportWaits() {
        Append(Lines(0, 1, QStringLiteral("first")));
        ASSERT_TRUE(m_transcript.Save().ok);
        FillDisk();
        Append(Lines(0, 1000));
        m_transcript.Tick();
        m_transcript.backlog(); // waits for the file's thread, not for its report
    }
    // The once-a-second step, its writes done and reported.
    void Tick() {
        m_transcript.Tick();
        m_transcript.WaitForWrites();
    }

    bool m_application = EnsureApplication();
    QTemporaryDir m_dir;
    varno::Transcript m_transcript{[](const QString& text) { return text.toUtf8(); }, varno::LineStore(100),
                                   Folder()};
    QList<qint64> m_savedLines;
    int m_writtenAhead = 0;
    QStringList m_failures;
};

// The once-a-second step writes what came without a trailer, and saves, trailer and all,
// from the 1000th line since the last save (lines written ahead count).
// A flood's lines cost a view two reports a turn of the event loop, not one a line.
TEST_F(TranscriptTest, ViewsHearOfNewLinesTwiceATurnAtMost) {
    int reports = 0;
    QObject::connect(&m_transcript, &varno::Transcript::appended, [&reports] { ++reports; });
    Append(Lines(0, 1));
    EXPECT_EQ(reports, 1); // at once
    Append(Lines(1, 500));
    EXPECT_EQ(reports, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 2); // the rest, when the loop came round
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 2);
    Append(Lines(501, 1));
    EXPECT_EQ(reports, 3);
    const varno::LineStore store = m_transcript.store().Copy();
    EXPECT_EQ(store.at(store.endNumber() - 1).text, QStringLiteral("line 501")); // in at once
}

TEST_F(TranscriptTest, TheTickWritesAheadAndSavesFromTheThousandthLine) {
    Append(Lines(0, 998));
    Tick();
    EXPECT_EQ(DayText(), Lines(0, 998));
    EXPECT_EQ(m_writtenAhead, 1);
    Append(Lines(998, 1));
    Tick();
    EXPECT_EQ(DayText(), Lines(0, 999));
    EXPECT_TRUE(m_savedLines.isEmpty());
    Append(Lines(999, 1));
    Tick();
    EXPECT_EQ(DayText(), Lines(0, 1000) + QStringLiteral("<saved>"));
    EXPECT_EQ(m_savedLines, QList<qint64>{1000});
    Tick(); // nothing new: no write, no second trailer
    EXPECT_EQ(m_savedLines.size(), 1);
    EXPECT_EQ(m_writtenAhead, 2);
    EXPECT_EQ(m_transcript.store().Copy().size(), 100); // the scrollback keeps only the latest
}

// A write-ahead on a full disk is reported once and retried every tick; once the disk takes
// data again every line is there once, and no trailer came from the retries.
TEST_F(TranscriptTest, AFailingWriteAheadIsReportedOnceAndRetried) {
    Append(Lines(0, 2));
    Tick();
    FillDisk();
    Append(Lines(2, 3));
    Tick();
    Append(Lines(5, 3));
    Tick();
    EXPECT_EQ(m_failures, QStringList{QStringLiteral("No space left on device")});
    EXPECT_EQ(m_transcript.backlog().lines, 6);
    FreeDisk();
    Tick();
    EXPECT_FALSE(m_transcript.failing());
    EXPECT_EQ(DayText(), Lines(0, 8));
    EXPECT_TRUE(m_savedLines.isEmpty());
}

// Past the bound, the text goes out without a trailer from the event loop, never inside
// the append that crossed it.
TEST_F(TranscriptTest, TextPastTheBoundIsWrittenAheadFromTheEventLoop) {
    const QString body(100000, u'A');
    QString appended;
    while (appended.size() < varno::Transcript::kWriteAheadBytes) {
        const QString line = QStringLiteral("\r\n%1 ").arg(appended.size()) + body;
        Append(line);
        appended += line;
    }
    EXPECT_FALSE(QFile::exists(DayFile()));
    QCoreApplication::processEvents();
    // Handed over by the event loop, not by the wait below (it hands over what is left).
    const QDeadlineTimer limit(10000);
    while (!QFile::exists(DayFile()) && !limit.hasExpired())
        QThread::msleep(1);
    m_transcript.WaitForWrites();
    EXPECT_EQ(m_writtenAhead, 1);
    EXPECT_EQ(m_transcript.backlog().bytes, 0);
    EXPECT_EQ(DayText(), appended);
    ASSERT_TRUE(m_transcript.Save().ok);
    EXPECT_EQ(DayText(), appended + QStringLiteral("<saved>"));
    EXPECT_EQ(m_savedLines, QList<qint64>{appended.count(u'\n')});
}

// Saves, flushes that fail and come back, and closing on a failure with the fallback file:
// each line in exactly one file, once; a failing flush is reported once a streak, a save
// asked for every time.
TEST_F(TranscriptTest, EveryLineOnceAcrossSavesFailuresAndTheFallback) {
    const QString state = QDir(m_dir.path()).filePath(QStringLiteral("state"));
    qputenv("XDG_STATE_HOME", state.toUtf8());
    Append(Lines(0, 3, QStringLiteral("first")));
    ASSERT_TRUE(m_transcript.Save().ok);

    FillDisk();
    Append(Lines(0, 1000));
    Tick();
    Tick();
    EXPECT_EQ(m_failures, QStringList{QStringLiteral("No space left on device")});
    EXPECT_FALSE(m_transcript.Save().ok);
    EXPECT_EQ(m_failures.size(), 2);
    EXPECT_TRUE(m_transcript.failing());
    FreeDisk();
    Tick();
    EXPECT_FALSE(m_transcript.failing());
    EXPECT_EQ(m_savedLines, (QList<qint64>{3, 1000}));
    const QString before = Lines(0, 3, QStringLiteral("first")) + QStringLiteral("<saved>") + Lines(0, 1000) +
                           QStringLiteral("<saved>");
    EXPECT_EQ(DayText(), before);

    FillDisk();
    Append(Lines(0, 2, QStringLiteral("unsaved")));
    EXPECT_FALSE(m_transcript.Save().ok);
    const varno::DailyLog::SaveResult fallback = m_transcript.SaveUnwrittenToFallback();
    qunsetenv("XDG_STATE_HOME");
    ASSERT_TRUE(fallback.ok);
    EXPECT_TRUE(fallback.file.startsWith(state + QStringLiteral("/varno/data")));
    EXPECT_TRUE(fallback.file.endsWith(QStringLiteral("-未保存.txt")));
    QFile kept(fallback.file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), Lines(0, 2, QStringLiteral("unsaved")).toUtf8());
    EXPECT_FALSE(m_transcript.failing());

    FreeDisk();
    Append(QStringLiteral("\r\nlast"));
    ASSERT_TRUE(m_transcript.Save().ok);
    EXPECT_EQ(DayText(), before + QStringLiteral("\r\nlast<saved>"));
}

// The file is written on a thread of its own, so a flush's failure may reach the transcript
// after a save asked for has already gone through: it no longer says writing fails.
TEST_F(TranscriptTest, AFlushFailureOvertakenByASaveIsNotReported) {
    ASSERT_NO_FATAL_FAILURE(FailAFlushWhoseReportWaits());
    FreeDisk();
    ASSERT_TRUE(m_transcript.Save().ok);
    m_transcript.WaitForWrites();
    EXPECT_TRUE(m_failures.isEmpty());
    EXPECT_FALSE(m_transcript.failing());
    EXPECT_EQ(DayText(), Lines(0, 1, QStringLiteral("first")) + QStringLiteral("<saved>") + Lines(0, 1000) +
                             QStringLiteral("<saved>"));
}

// The same for the fallback file at close: a flush failure that reaches the transcript after
// the unwritten lines went into the fallback file no longer says writing fails.
TEST_F(TranscriptTest, AFlushFailureOvertakenByTheFallbackIsNotReported) {
    qputenv("XDG_STATE_HOME", QDir(m_dir.path()).filePath(QStringLiteral("state")).toUtf8());
    ASSERT_NO_FATAL_FAILURE(FailAFlushWhoseReportWaits());
    const varno::DailyLog::SaveResult fallback = m_transcript.SaveUnwrittenToFallback();
    qunsetenv("XDG_STATE_HOME");
    ASSERT_TRUE(fallback.ok);
    m_transcript.WaitForWrites();
    EXPECT_TRUE(m_failures.isEmpty());
    EXPECT_FALSE(m_transcript.failing());
}

// A disk slower than the lines: the lines wait for it instead of piling up in memory, and
// the file still gets every one.
TEST(TranscriptSlowDisk, LinesWaitForTheDiskInsteadOfPilingUp) {
    EnsureApplication();
    QTemporaryDir dir;
    const auto slowEncode = [](const QString& text) {
        QThread::msleep(1);
        return text.toUtf8();
    };
    varno::Transcript transcript(slowEncode, varno::LineStore(10), dir.path());
    const QString body(60000, u'B');
    qsizetype mostInFlight = 0;
    QString appended;
    for (int i = 0; i < 200; ++i) {
        const QString line = QStringLiteral("\r\n%1 ").arg(i) + body;
        transcript.Append(line);
        appended += line;
        QCoreApplication::processEvents(); // hands over
        mostInFlight = std::max(mostInFlight, transcript.charactersInFlight());
    }
    EXPECT_LE(mostInFlight, varno::Transcript::kInFlightCharacters + varno::Transcript::kHandOverCharacters +
                                static_cast<qsizetype>(body.size()) + 16);
    ASSERT_TRUE(transcript.Save().ok);
    QFile file(QDir(dir.path()).filePath(varno::DailyLog::FileName(QDate::currentDate())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).startsWith(appended + QStringLiteral("\r\n/****")));
}

} // namespace

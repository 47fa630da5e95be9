// The display log on its own: scrollback, scroll lock, find, time, notes, kinds, the data view.
#include "client/ConsoleClient.h"
#include "protocol/PacketRecords.h"
#include "session/transcript/CodePage.h"
#include "session/transcript/Transcript.h"
#include "support/ScratchFolder.h"
#include "widgets/ControlPictures.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogFindBar.h"
#include "widgets/LogView.h"
#include "widgets/ScrollbackSource.h"
#include "widgets/VisibleSlice.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// Drives a display log, its view and the transcript behind it through real appends, key clicks and
// saves, then compares what the view shows with what the store and the day's file hold. Text goes
// into the transcript; the log's store can be read back at once through CompleteText, while the
// tests call Flush before they look at the view and Save before they read the file. Qt Test runs
// init and cleanup around every test function, so each starts with a new folder, view, client and
// log. A test that needs another scrollback writes the setting first and calls MakeLog again.
class DisplayLogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void appendsKeepOrderAndLineEnds();
    void scrollbackDropsTheOldestFromTheViewOnlyAndTheFileGetsEveryLine();
    void scrollbackBoundInBytesFromTheSettingAndTheFileGetsEveryLine();
    void longLinesAreShapedOnlyWhereShown();
    void scrollLockHoldsWhileTenThousandLinesArrive();
    void scrolledBackToTheEndFollowsAgain();
    void selectedLinesAreCopied();
    void findCountsNavigatesAndCloses();
    void timeOnLinesInViewAndFileAndRemembered();
    void relativeTimeSinceTheLineAboveInTheViewOnly();
    void typedNotesBecomeNewLinesSavedInOrder();
    void selectionShowsRecordsThenLinesArrivingMeanwhile();
    void selectionOfEveryRecordIsShownLazily();
    void selectionShowsEachRecordsOwnTime();
    void controlCharactersAreDrawnAsSymbolsAndTheFileKeepsThem();

private:
    // QVERIFY returns from the function it stands in, here Save itself. A failed save is recorded
    // against the running test, whose next lines may still run and fail in turn.
    void Save() { QVERIFY(m_transcript->Save().ok); }
    // A transcript with the scrollback from the settings, and its view.
    void MakeLog();
    QString DayFileText() const;

    // Members are destroyed in reverse order of declaration, so the log goes before the client and
    // view it was built on, and the folder goes last. cleanup() resets them in the same order; a
    // new member belongs after whatever it refers to.
    std::unique_ptr<ScratchFolder> m_folder;
    std::unique_ptr<LogView> m_view;
    std::unique_ptr<varno::client::ConsoleClient> m_client;
    // Borrowed from the engine inside m_client. MakeLog replaces it, so a pointer copied or a
    // signal connected before that call belongs to the old transcript.
    varno::Transcript* m_transcript = nullptr;
    std::unique_ptr<DisplayLog> m_log;
};

namespace {

void AddRecord(varno::Guarded<varno::PacketRecords>& records, varno::PacketRecord record) {
    records.Write([&](varno::PacketRecords& kept) { kept.Add(std::move(record)); });
}

// The line break comes before each line, not after it: Lines(0, 2, "a") is "\r\na 0\r\na 1", with
// the last line left open. The prefix must hold no place marker such as %1, or the second arg()
// would fill that one instead.
QString Lines(int from, int count, const QString& prefix) {
    QString text;
    for (int i = from; i < from + count; ++i)
        text += QStringLiteral("\r\n%1 %2").arg(prefix).arg(i);
    return text;
}

} // namespace

void DisplayLogTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true); // settings in a folder of the tests' own
}

// The view is really shown, and at a fixed size: Qt reports a child as visible only while its
// parents are, and the tests check isVisible() on the indicator, the find bar and the note entry.
void DisplayLogTest::init() {
    m_folder = std::make_unique<ScratchFolder>(); // settings cleared
    m_view = std::make_unique<LogView>();
    m_view->resize(600, 300);
    m_view->show();
    MakeLog();
}

// Settings are read while the client is being made, through StoreFromSettings, so they must be
// written before this call. The view is kept and passed to the new log.
void DisplayLogTest::MakeLog() {
    m_log.reset();
    // Dropped before the new one is made: make_unique runs before the assignment releases the old
    // value, so without this reset two clients would briefly exist over the same "log" folder.
    m_client.reset();
    m_client = std::make_unique<varno::client::ConsoleClient>(Engine::Threading::Caller, [] {
        return std::make_unique<varno::Transcript>(&varno::ToLegacyCodePage, DisplayLog::StoreFromSettings(),
                                                   QStringLiteral("log"));
    });
    m_transcript = &m_client->engine().transcript();
    m_log = std::make_unique<DisplayLog>(m_view.get(), *m_client);
}

void DisplayLogTest::cleanup() {
    m_log.reset();
    m_client.reset();
    m_view.reset();
    m_folder.reset();
    // Settings outlive the objects above, so a scrollback or time setting left here would carry
    // over to later tests.
    QSettings().clear();
}

// Reads the file named for today under the same relative "log" folder that MakeLog gives the
// transcript. A file that cannot be opened gives an empty string, so the callers' comparisons fail
// instead of reading on.
QString DisplayLogTest::DayFileText() const {
    QFile file(QStringLiteral("log/") + varno::DailyLog::FileName(QDate::currentDate()));
    return file.open(QIODevice::ReadOnly) ? varno::FromLegacyCodePage(file.readAll()) : QString();
}

void DisplayLogTest::appendsKeepOrderAndLineEnds() {
    m_transcript->Append(QStringLiteral("\r\nfirst"));
    m_transcript->Append(QStringLiteral("\r\nsecond  "));
    m_transcript->Append(QStringLiteral(" continued"));
    QCOMPARE(m_log->CompleteText(), QStringLiteral("\r\nfirst\r\nsecond   continued"));
    QCOMPARE(m_log->LineCount(), 3);
    m_log->Flush();
    QCOMPARE(m_view->ShownText(), QStringLiteral("\nfirst\nsecond   continued"));
}

// 100 000 lines by default; here a small setting shows the ring at work.
void DisplayLogTest::scrollbackDropsTheOldestFromTheViewOnlyAndTheFileGetsEveryLine() {
    // Must come before MakeLog, which builds a new store from the setting; the log made by init()
    // already has the default.
    QSettings().setValue(QLatin1String(DisplayLog::kScrollbackKey), 100);
    MakeLog();
    QCOMPARE(m_log->store().Copy().scrollback(), 100);
    m_transcript->Append(Lines(0, 2500, QStringLiteral("line")));
    QCOMPARE(m_log->LineCount(), 100);
    // With the empty line at the top, 2501 lines were started and the last 100 stay: 2400 to 2499.
    // The text now begins without a break, since the first line kept has nothing above it.
    QVERIFY(m_log->CompleteText().startsWith(QStringLiteral("line 2400\r\n")));
    Save();
    const QString saved = DayFileText();
    QVERIFY(saved.startsWith(Lines(0, 2500, QStringLiteral("line")) + QStringLiteral("\r\n/*************")));
    // The count finds a line written twice or left out, which the check on the start of the file
    // might not show by itself.
    QCOMPARE(saved.count(QStringLiteral("line ")), 2500);
}

// Long hex lines: the bytes bound keeps the scrollback small, the day's file queue is
// handed on past its bound without waiting for a save, and the file still gets every line.
void DisplayLogTest::scrollbackBoundInBytesFromTheSettingAndTheFileGetsEveryLine() {
    constexpr qint64 kBound = 1024 * 1024;
    QSettings().setValue(QLatin1String(DisplayLog::kScrollbackBytesKey), kBound);
    MakeLog();
    QCOMPARE(m_log->store().Copy().scrollbackBytes(), kBound);
    int queueFull = 0;
    connect(m_transcript, &varno::Transcript::wroteAhead, this,
            [&](const varno::DailyLog::SaveResult& written) {
                ++queueFull;
                QVERIFY(written.ok);
            });
    const QString body(100000, u'A');
    QString appended;
    for (int i = 0; i < 100; ++i) {
        const QString line = QStringLiteral("\r\n%1 ").arg(i) + body;
        m_transcript->Append(line, varno::LineKind::ReceivedHex);
        appended += line;
        // Checked after every append, so the store must trim as it grows and not only at the end
        // or on a repaint.
        QVERIFY(m_log->store().Copy().bytes() <= kBound);
        QCoreApplication::processEvents();
    }
    m_transcript->WaitForWrites();
    QVERIFY2(queueFull >= 2, qPrintable(QString::number(queueFull)));
    QVERIFY(m_transcript->backlog().bytes < varno::Transcript::kWriteAheadBytes);
    QCOMPARE(m_log->LineCount(), 5); // 200 000 bytes and the overhead a line
    QVERIFY(m_log->CompleteText().startsWith(QStringLiteral("95 ")));
    Save();
    // Every line once, in order, and one trailer: the save's.
    const QString saved = DayFileText();
    QVERIFY(saved.startsWith(appended));
    QVERIFY(saved.sliced(appended.size()).startsWith(QStringLiteral("\r\n/*************保存的时间节点 ")));
    // One line feed opens the trailer and one more follows within it. A second trailer, or a line
    // written again after the first, would raise the count.
    QCOMPARE(saved.sliced(appended.size()).count(u'\n'), 2);
}

// A line of 200 000 characters: a screenful of it is shaped, where the view is scrolled to,
// and its width for the scroll bar is estimated closely; short lines are measured exactly.
void DisplayLogTest::longLinesAreShapedOnlyWhereShown() {
    const QFontMetrics metrics = m_view->fontMetrics();
    const QString shortLine = QStringLiteral("ED 05 78 56 34 12 70");
    // The arguments after the text are the x where the line starts and the width of the view. A
    // line that fits is returned whole, from 0 to its size, with its exact width.
    const VisibleSlice whole = VisibleSlice::Of(metrics, shortLine, 4, 600);
    QCOMPARE(whole.from, 0);
    QCOMPARE(whole.to, shortLine.size());
    QCOMPARE(whole.width, metrics.horizontalAdvance(shortLine));

    QString hex;
    // Three characters a step, "00 01 02 " and so on, starting over after FF. The loop ends at the
    // first size of 200 000 or more: 66 667 steps, 200 001 characters.
    for (int i = 0; hex.size() < 200000; ++i)
        hex += QStringLiteral("%1 ").arg(i % 256, 2, 16, QLatin1Char('0')).toUpper();
    const int trueWidth = metrics.horizontalAdvance(hex);
    // The start of the line, a place inside it, and 300 pixels before its end, where the text runs
    // out before the 600 pixels are filled.
    for (const int scrolled : {0, 50000, trueWidth - 300}) {
        const VisibleSlice slice = VisibleSlice::Of(metrics, hex, 4 - scrolled, 600);
        // Limits how much is shaped: as many characters as would fit if all were as narrow as a
        // space, plus two pieces of slack.
        QVERIFY(slice.to - slice.from <=
                600 / std::max(1, metrics.horizontalAdvance(u' ')) + 2 * VisibleSlice::kPiece);
        // The slice may start right of the view's left edge only when it holds the line's first
        // character, as with the margin of 4 when nothing is scrolled. Otherwise text would be
        // missing at the left.
        QVERIFY(slice.x <= 0 || slice.from == 0);
        // Pieces are measured one by one: a pixel of rounding each.
        const int exactX = 4 - scrolled + metrics.horizontalAdvance(hex.left(slice.from));
        QVERIFY(std::abs(slice.x - exactX) <= slice.from / VisibleSlice::kPiece + 1);
        // The same on the right: the slice must reach within 10 pixels of the edge unless the line
        // ends first.
        QVERIFY(slice.x + metrics.horizontalAdvance(hex.sliced(slice.from, slice.to - slice.from)) >= 590 ||
                slice.to == hex.size());
        QVERIFY2(std::abs(slice.width - trueWidth) <= trueWidth / 50,
                 qPrintable(QStringLiteral("%1 vs %2").arg(slice.width).arg(trueWidth)));
    }

    m_transcript->Append(QStringLiteral("\r\n") + hex, varno::LineKind::ReceivedHex);
    m_log->Flush();
    // Grabbing renders the widget, so the line has been painted before the scroll bar's range is
    // read.
    m_view->grab();
    const int range = m_view->horizontalScrollBar()->maximum();
    // The range need not equal the text width to the pixel, as the view's own width plays a part.
    // The 2 % allowed is worth some 4000 of the 200 001 characters, far more than one screenful.
    QVERIFY2(std::abs(range - trueWidth) <= trueWidth / 50, qPrintable(QString::number(range)));
}

// The default scrollback of 100 000 lines holds all 10 501 lines of this test, so the line at the
// top of the view cannot be dropped while it is being held.
void DisplayLogTest::scrollLockHoldsWhileTenThousandLinesArrive() {
    m_transcript->Append(Lines(0, 500, QStringLiteral("old")));
    m_log->Flush();
    QVERIFY(m_view->following());
    m_view->verticalScrollBar()->setValue(100); // the user scrolls up
    QVERIFY(!m_view->following());
    const qint64 top = m_view->topLine();
    auto* indicator = m_view->findChild<QPushButton*>(QStringLiteral("logNewLines"));
    for (int batch = 0; batch < 10; ++batch) {
        m_transcript->Append(Lines(batch * 1000, 1000, QStringLiteral("new")));
        QTest::qWait(DisplayLog::kRepaintMs / 4); // repaint ticks come and go meanwhile
    }
    m_log->Flush();
    QCOMPARE(m_view->topLine(), top);
    QCOMPARE(m_view->newLinesBelow(), 10000);
    QVERIFY(indicator->isVisible());
    QCOMPARE(indicator->text(), QStringLiteral("10000 条新行 ▼"));
    indicator->click();
    QVERIFY(m_view->following());
    // endNumber() is one past the last line, so the top line plus a page equals it exactly when
    // the last line sits at the bottom.
    QCOMPARE(m_view->topLine() + m_view->LinesPerPage(), m_log->store().Copy().endNumber());
    QVERIFY(!indicator->isVisible());
}

void DisplayLogTest::scrolledBackToTheEndFollowsAgain() {
    m_transcript->Append(Lines(0, 300, QStringLiteral("a")));
    m_log->Flush();
    m_view->SelectLines(10, 12); // selecting holds the view too
    QVERIFY(!m_view->following());
    m_transcript->Append(Lines(300, 50, QStringLiteral("a")));
    m_log->Flush();
    QCOMPARE(m_view->newLinesBelow(), 50);
    QScrollBar* bar = m_view->verticalScrollBar();
    bar->setValue(bar->maximum());
    QVERIFY(m_view->following());
    m_transcript->Append(Lines(350, 5, QStringLiteral("a")));
    m_log->Flush();
    QCOMPARE(m_view->topLine() + m_view->LinesPerPage(), m_log->store().Copy().endNumber());
}

void DisplayLogTest::selectedLinesAreCopied() {
    m_transcript->Append(Lines(0, 20, QStringLiteral("row")));
    m_log->Flush();
    m_view->SelectLines(5, 3); // lines 3 to 5, either direction
    m_view->setFocus();
    QTest::keyClick(m_view.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("row 2\nrow 3\nrow 4"));
    QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_view->SelectedText().count(u'\n'), 20);
}

void DisplayLogTest::findCountsNavigatesAndCloses() {
    m_transcript->Append(Lines(0, 5000, QStringLiteral("frame")));
    m_transcript->Append(QStringLiteral("\r\nED 05 Needle"));
    m_log->Flush();
    m_view->activateWindow(); // Ctrl+F is a shortcut of the window
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    QTest::keyClick(m_view.get(), Qt::Key_F, Qt::ControlModifier);
    LogFindBar* bar = m_view->findBar();
    QVERIFY(bar->isVisible());
    m_view->ScrollToTop();                    // the search starts at the top of the view
    bar->SetText(QStringLiteral("FRAME 49")); // case ignored: 49, 490-499, 4900-4999
    // 1 + 10 + 100 matches. A line such as "frame 1490" is not among them, because 49 must follow
    // the space directly.
    QCOMPARE(m_view->finder().count(), 111);
    // current() is dereferenced without a test, so the count above has to come first: there must
    // be a match.
    const qint64 first = *m_view->finder().current();
    QCOMPARE(m_log->store().Copy().at(first).text, QStringLiteral("frame 49"));
    QVERIFY(first >= m_view->topLine() && first < m_view->topLine() + m_view->LinesPerPage());
    QVERIFY(!m_view->following());
    m_view->FindPrevious(); // wraps round to the last
    QCOMPARE(m_log->store().Copy().at(*m_view->finder().current()).text, QStringLiteral("frame 4999"));
    // From the last match the search wraps forward to the first, whose place is counted from 1.
    m_view->FindNext();
    QCOMPARE(*m_view->finder().current(), first);
    QCOMPARE(m_view->finder().currentPlace(), 1);

    m_transcript->Append(QStringLiteral("\r\nframe 49 again"));
    m_log->Flush();
    QCOMPARE(m_view->finder().count(), 112); // lines arriving are searched too

    QTest::keyClick(bar->findChild<QLineEdit*>(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QCOMPARE(m_view->finder().count(), 0);
}

void DisplayLogTest::timeOnLinesInViewAndFileAndRemembered() {
    m_transcript->Append(QStringLiteral("\r\nwithout time"));
    // Emitting the signal is enough to store the setting, as the end of this test shows with the
    // second view. SetShowTime then switches the view itself.
    emit m_view->showTimeToggled(true);
    m_view->SetShowTime(true);
    QVERIFY(QSettings().value(QLatin1String(DisplayLog::kShowTimeKey)).toBool());
    // The first break makes an empty line and the second starts the text. In the file the time
    // stands before the text, and the empty line stays empty.
    m_transcript->Append(QStringLiteral("\r\n\r\nwith time"), varno::LineKind::Sent);
    m_log->Flush();
    m_view->SelectLines(m_log->store().Copy().endNumber() - 1, m_log->store().Copy().endNumber() - 1);
    const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} with time$"));
    QVERIFY2(stamped.match(m_view->SelectedText()).hasMatch(), qPrintable(m_view->SelectedText()));
    QCOMPARE(m_log->CompleteText(), QStringLiteral("\r\nwithout time\r\n\r\nwith time")); // texts stay
    Save();
    const QString saved = DayFileText();
    QVERIFY2(QRegularExpression(QStringLiteral("^\r\nwithout time\r\n\r\n\\d\\d:\\d\\d:\\d\\d\\.\\d{3} with "
                                               "time\r\n/\\*{13}保存的时间节点 "))
                 .match(saved)
                 .hasMatch(),
             qPrintable(saved));

    // A new window remembers the choice.
    LogView other;
    // A second log on the same client. Declared after its view, it is destroyed before it.
    DisplayLog again(&other, *m_client);
    QVERIFY(other.showTime());
    emit other.showTimeToggled(false);
    QVERIFY(!QSettings().value(QLatin1String(DisplayLog::kShowTimeKey)).toBool());
}

// 相对上一行: each line shows the time since the line above that has a time (continuations
// and the first line show +0); copying takes what is shown; the setting is remembered.
void DisplayLogTest::relativeTimeSinceTheLineAboveInTheViewOnly() {
    varno::Guarded<varno::LineStore> lines;
    lines.Write([](varno::LineStore& store) {
        store.Append(u"\r\nfirst", varno::LineKind::Decoded, 1'000'000);
        store.Append(u"\r\nsecond", varno::LineKind::Decoded, 1'000'125);
        store.Append(u"\r\nthird", varno::LineKind::Decoded, 1'063'125);
        // 101 000 007 - 1 063 125 = 99 936 882 ms, shown as 99936.882. The gap is longer than a
        // day, so the seconds must run on and not start again at 24 hours.
        store.Append(u"\r\nlate", varno::LineKind::Decoded, 1'000'000 + 100'000'007);
    });
    const ScrollbackSource source(lines);
    LogView view;
    view.SetSource(&source);
    view.SetShowTime(true);
    view.SetRelativeTime(true);
    view.SelectAll();
    // The opening empty line has no time and gets no prefix. The numbers are padded to nine
    // characters, so the texts line up from +0.000 to +99936.882.
    QCOMPARE(view.SelectedText(), QStringLiteral("\n+    0.000 first\n+    0.125 second\n+   63.000 third\n"
                                                 "+99936.882 late"));
    view.SetRelativeTime(false);
    QVERIFY(view.SelectedText().contains(varno::DailyLog::TimePrefix(1'000'125) + QStringLiteral("second")));

    emit m_view->relativeTimeToggled(true);
    QVERIFY(QSettings().value(QLatin1String(DisplayLog::kRelativeTimeKey)).toBool());
    LogView other;
    DisplayLog otherLog(&other, *m_client);
    QVERIFY(other.relativeTime());
}

void DisplayLogTest::typedNotesBecomeNewLinesSavedInOrder() {
    m_transcript->Append(QStringLiteral("\r\nbefore"));
    m_log->Flush();
    m_view->setFocus();
    // The key that opens the entry is also its first letter: "n", then "ote " and the inserted
    // character, make "note 一".
    QTest::keyClicks(m_view.get(), QStringLiteral("n"));
    QLineEdit* entry = m_view->noteEntry();
    QVERIFY(entry->isVisible());
    QTest::keyClicks(entry, QStringLiteral("ote "));
    // Inserted directly, because keyClicks sends Latin characters as keys and cannot type this
    // one.
    entry->insert(QStringLiteral("一"));
    m_transcript->Append(QStringLiteral("\r\nmeanwhile")); // traffic goes on while typing
    QTest::keyClick(entry, Qt::Key_Return);
    QVERIFY(!entry->isVisible());
    QTest::keyClicks(m_view.get(), QStringLiteral("x"));
    QTest::keyClick(entry, Qt::Key_Escape); // dropped
    m_transcript->Append(QStringLiteral("\r\nafter"));
    // A note takes its place when Return is pressed, not when typing began, so "meanwhile" stands
    // above it. The "x" ended with Escape leaves no trace.
    QCOMPARE(m_log->CompleteText(), QStringLiteral("\r\nbefore\r\nmeanwhile\r\nnote 一\r\nafter"));
    // The five lines are numbered 0 to 4 and endNumber() is 5, so 5 - 2 = 3 is the note, just
    // above "after".
    QCOMPARE(m_log->store().Copy().at(m_log->store().Copy().endNumber() - 2).kind, varno::LineKind::Note);
    Save();
    QVERIFY(DayFileText().startsWith(QStringLiteral("\r\nbefore\r\nmeanwhile\r\nnote 一\r\nafter\r\n/****")));
}

void DisplayLogTest::selectionShowsRecordsThenLinesArrivingMeanwhile() {
    // Room for four records: the three added next and the one with id 7 fill it, and the one with
    // id 8 pushes out number 0.
    varno::Guarded<varno::PacketRecords> records(4);
    for (int id : {5, 6, 5})
        AddRecord(records, {id, QStringLiteral("\r\nrecord of %1\r\n  second line").arg(id).toStdString(),
                            varno::RecordKind::P});
    m_transcript->Append(QStringLiteral("\r\nlive 1"));
    // The numbers are places in the order of arrival, not ids: 0 and 2 are the two records with id
    // 5. "live 1" came before the selection and is not shown with it.
    m_log->ShowSelection(records, {0, 2});
    QVERIFY(m_log->IsFiltered());
    m_transcript->Append(QStringLiteral("\r\nlive 2"));
    AddRecord(records, {7, "\r\nnewer", varno::RecordKind::P});
    AddRecord(records, {8, "\r\nnewest", varno::RecordKind::P}); // the first record leaves the list
    m_log->Flush();
    // The record that left reads as empty lines; nothing is read past the list.
    QCOMPARE(m_view->ShownText(), QStringLiteral("\n\n\nrecord of 5\n  second line\nlive 2"));
    // The transcript kept its lines while the selection was shown, so both live lines are there on
    // return.
    m_log->ShowComplete();
    QVERIFY(!m_log->IsFiltered());
    QCOMPARE(m_view->ShownText(), QStringLiteral("\nlive 1\nlive 2"));
}

void DisplayLogTest::selectionOfEveryRecordIsShownLazily() {
    varno::Guarded<varno::PacketRecords> records;
    for (int i = 0; i < 200000; ++i)
        AddRecord(records,
                  {i % 2048, "\r\nT=1  ID=" + std::to_string(i) + "\r\nED 05", varno::RecordKind::None});
    std::vector<std::uint64_t> all(200000);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    m_log->ShowSelection(records, all);
    m_log->Flush();
    QCOMPARE(m_view->topLine(), 0);
    QCOMPARE(m_view->verticalScrollBar()->maximum() + m_view->LinesPerPage(), 400001);
    m_view->SelectLines(400000, 399999);
    QCOMPARE(m_view->SelectedText(), QStringLiteral("T=1  ID=199999\nED 05"));
}

// With the time shown, every line of a record carries the record's arrival time, as the
// scrollback's lines carry theirs; a record that left the list has none.
void DisplayLogTest::selectionShowsEachRecordsOwnTime() {
    const qint64 at = QDateTime(QDate::currentDate(), QTime(8, 9, 10, 123)).toMSecsSinceEpoch();
    varno::Guarded<varno::PacketRecords> records(3);
    AddRecord(records, {5, "\r\nrecord of 5\r\n  second line", varno::RecordKind::P, at});
    // 61 seconds after 08:09:10.123 is 08:10:11.123, which carries into the minutes, and the next
    // record follows one second later.
    AddRecord(records, {6, "\r\nrecord of 6", varno::RecordKind::P, at + 61000});
    AddRecord(records, {7, "\r\nrecord of 7", varno::RecordKind::P, at + 62000});
    m_view->SetShowTime(true);
    m_log->ShowSelection(records, {0, 1, 2});
    AddRecord(records, {8, "\r\nnewer", varno::RecordKind::P, at + 63000}); // record 5 leaves
    m_transcript->Append(QStringLiteral("\r\nlive"));
    m_log->Flush();
    m_view->SelectAll();
    const QStringList lines = m_view->SelectedText().split(u'\n');
    // The opening empty line, two empty lines for the record that left, one line each for records
    // 6 and 7, then two from the transcript. Nothing had been appended before the selection, so
    // the transcript's own empty first line arrives with "live".
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.mid(0, 6),
             (QStringList{"", "", "", "08:10:11.123 record of 6", "08:10:12.123 record of 7", ""}));
    QVERIFY2(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} live$")).match(lines[6]).hasMatch(),
        qPrintable(lines[6]));

    m_view->SetShowTime(false);
    // The selection is kept when the times are switched off and its text is made anew, so the same
    // index gives the record without its time.
    QCOMPARE(m_view->SelectedText().split(u'\n')[3], QStringLiteral("record of 6"));
}

// A gateway's text with terminal escapes: the view draws symbols, the day's file keeps the bytes.
void DisplayLogTest::controlCharactersAreDrawnAsSymbolsAndTheFileKeepsThem() {
    // A \x escape takes in every hex digit after it, so each one here is followed by a character
    // that is not one. Keep to that when changing the text.
    const QString hostile = QStringLiteral("version \x1B[2J\x1B]0;title\x07 OK\x7F\t");
    QCOMPARE(WithControlPictures(hostile), QStringLiteral("version ␛[2J␛]0;title␇ OK␡␉"));
    QCOMPARE(WithControlPictures(QStringLiteral("version 3.1 测试")), QStringLiteral("version 3.1 测试"));

    m_transcript->Append(QStringLiteral("\r\n") + hostile);
    m_log->Flush();
    QCOMPARE(m_log->CompleteText(), QStringLiteral("\r\n") + hostile);
    Save();
    // Read as raw bytes and not through DayFileText, so no decoding stands between the check and
    // what was written.
    QFile file(QStringLiteral("log/") + varno::DailyLog::FileName(QDate::currentDate()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("\r\nversion \x1B[2J\x1B]0;title\x07 OK\x7F\t\r\n"));
}

QTEST_MAIN(DisplayLogTest)
#include "tst_displaylog.moc"

// The live filter over the display log: what a typed filter lets through, lines arriving and
// leaving the scrollback while it is set, the count of hidden lines, Escape.
#include "client/ConsoleClient.h"
#include "protocol/PacketRecords.h"
#include "session/transcript/CodePage.h"
#include "session/transcript/Transcript.h"
#include "support/ScratchFolder.h"
#include "widgets/DisplayLog.h"
#include "widgets/LineFilter.h"
#include "widgets/LogFilterBox.h"
#include "widgets/LogView.h"

#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// Drives the live line filter through a real display log and its view, and the filter box by
// itself. Text goes into the transcript of a client made for the test, Flush() carries it on to
// the view, and the tests then compare the shown text and the count of hidden lines. Setting a
// filter works on lines already flushed without another Flush(). The transcript is reached by a
// plain pointer into the client, so whatever replaces the client must renew that pointer too.
class LogFilterTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so that standard paths already lead to test locations when
    // the first settings and folders are touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void filterMatches_data();
    void filterMatches();
    void faultyExpressionMatchesNothingAndSaysWhy();
    void newLinesThatMatchAppearAndHiddenOnesAreCounted();
    void lineStillGrowingIsTestedAgain();
    void linesLeavingTheScrollbackLeaveTheFilteredView();
    void heldViewStaysPutWhileMatchesArrive();
    void filterAppliesToTheDataViewSelectionToo();
    void escapeEmptiesTheBox();

private:
    void MakeLog();
    void Append(const QString& text) { m_transcript->Append(text); }

    std::unique_ptr<ScratchFolder> m_folder;
    std::unique_ptr<LogView> m_view;
    std::unique_ptr<varno::client::ConsoleClient> m_client;
    varno::Transcript* m_transcript = nullptr;
    std::unique_ptr<DisplayLog> m_log;
};

// MakeLog() comes last because the log is built on the view made here.
void LogFilterTest::init() {
    m_folder = std::make_unique<ScratchFolder>();
    m_view = std::make_unique<LogView>();
    m_view->resize(600, 300);
    m_view->show();
    MakeLog();
}

// Also called in the middle of a test, to start over with changed settings. The old log goes
// before the client it was built on, and a pointer to the earlier transcript is dead once this
// returns.
void LogFilterTest::MakeLog() {
    m_log.reset();
    m_client.reset();
    m_client = std::make_unique<varno::client::ConsoleClient>(Engine::Threading::Caller, [] {
        // The scrollback settings are read when this factory runs, so a test that wants another
        // size has to write it before calling MakeLog().
        return std::make_unique<varno::Transcript>(&varno::ToLegacyCodePage, DisplayLog::StoreFromSettings(),
                                                   QStringLiteral("log"));
    });
    m_transcript = &m_client->engine().transcript();
    m_log = std::make_unique<DisplayLog>(m_view.get(), *m_client);
}

// Takes things down in the reverse order of building: log, client, view, folder. Clearing the
// settings keeps a scrollback size written by one test from reaching the next.
void LogFilterTest::cleanup() {
    m_log.reset();
    m_client.reset();
    m_view.reset();
    m_folder.reset();
    QSettings().clear();
}

// The column names and types have to agree with the QFETCH lines in filterMatches(), and each row
// gives its values in the order filter, line, expected result.
void LogFilterTest::filterMatches_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("matches");
    const QString p5 = QStringLiteral("ID=0005  类型=上行P包  正计数=0001 ");
    QTest::newRow("text, any case") << "p包" << p5 << true;
    QTest::newRow("text absent") << "M包" << p5 << false;
    QTest::newRow("text with blanks inside") << "类型=上行P包  正" << p5 << true;
    // Between slashes stands a regular expression: 0+ takes the three zeros of 0001, then comes
    // the 1, and \b holds because a blank follows.
    QTest::newRow("expression") << "/正计数=0+1\\b/" << p5 << true;
    // The line begins with ID=, so the anchored expression fails although the word occurs further
    // on.
    QTest::newRow("expression, no match") << "/^类型/" << p5 << false;
    QTest::newRow("expression keeps its case") << "/p包/" << p5 << false;
    // An expression needs a slash at both ends; with a single one the slash itself is searched
    // for.
    QTest::newRow("a lone slash is text") << "/"
                                          << "ED 05 / 78" << true;
    // IDs compare as numbers: 5 equals 0005. The rows below show the other side of it, where 0051
    // is 51 and so no match for 5.
    QTest::newRow("ID with leading zeros") << "ID=5" << p5 << true;
    QTest::newRow("ID as typed with zeros") << "id=0005" << p5 << true;
    QTest::newRow("other ID") << "ID=50" << p5 << false;
    QTest::newRow("ID is not a prefix of a longer one") << "ID=5"
                                                        << "ID=0051  休眠" << false;
    QTest::newRow("ID after a full-width colon") << "ID=12"
                                                 << "终端ID：0012 电量" << true;
    QTest::newRow("second-level terminal's own line") << "ID=3"
                                                      << "网关SG向 二级终端SS ID=03" << true;
    // A digit may stand between ID and the equals sign. The first ID found decides, here 2, and
    // the 7 after it has no say.
    QTest::newRow("the first ID names the terminal") << "ID=2"
                                                     << "ID1=2 ID2=7" << true;
    // The first ID here is 5, so the 03 later in the line cannot satisfy the filter.
    QTest::newRow("a later ID does not") << "ID=3"
                                         << "ID=0005  二级终端SS ID=03 上行档案" << false;
    // What follows the ID term is a second condition, and both must hold; the next row has the
    // right ID but fails on the text.
    QTest::newRow("ID and text") << "ID=5 唤醒"
                                 << "ID=0005   唤醒" << true;
    QTest::newRow("ID and text, text absent") << "ID=5 休眠"
                                              << "ID=0005   唤醒" << false;
    QTest::newRow("ID and expression") << "ID=5 /唤醒$/"
                                       << "ID=0005   唤醒" << true;
    // The bytes contain 05 several times, but without the letters ID no number counts as one.
    QTest::newRow("hex line names no ID") << "ID=5"
                                          << "ED 05 00 05 70 01" << false;
    QTest::newRow("empty lets all through") << ""
                                            << "anything" << true;
}

void LogFilterTest::filterMatches() {
    QFETCH(QString, filter);
    QFETCH(QString, line);
    QFETCH(bool, matches);
    const LineFilter parsed = LineFilter::Parse(filter);
    QVERIFY(parsed.error().isEmpty());
    QCOMPARE(parsed.Matches(line), matches);
}

void LogFilterTest::faultyExpressionMatchesNothingAndSaysWhy() {
    Append(QStringLiteral("\r\nline (one"));
    // The bracket is never closed, so the expression cannot be compiled. The filter then hides all
    // lines instead of letting them through, and the reason comes back as the return value.
    const QString error = m_log->SetLineFilter(QStringLiteral("/(one/"));
    QVERIFY(error.startsWith(QStringLiteral("正则表达式有误")));
    m_log->Flush();
    QCOMPARE(m_view->ShownText(), QString());
    // Without slashes the same characters are plain text, where an open bracket means nothing
    // special; an empty return value stands for a filter that was accepted.
    QCOMPARE(m_log->SetLineFilter(QStringLiteral("(one")), QString());
    QCOMPARE(m_view->ShownText(), QStringLiteral("line (one"));
}

void LogFilterTest::newLinesThatMatchAppearAndHiddenOnesAreCounted() {
    // Each pass adds a report line and a hex line, numbered 0000 to 0009. As the text starts with
    // a line break, an empty first line stays in front: 21 lines in all.
    for (int i = 0; i < 10; ++i)
        Append(QStringLiteral("\r\nID=%1  上行P包\r\nED 05 %1").arg(i, 4, 10, QLatin1Char('0')));
    QCOMPARE(m_log->SetLineFilter(QStringLiteral("ID=3")), QString());
    QCOMPARE(m_view->ShownText(), QStringLiteral("ID=0003  上行P包"));
    QCOMPARE(m_log->hiddenLines(), 20); // the empty first line, 9 other reports, 10 hex lines

    QList<qint64> counted;
    connect(m_log.get(), &DisplayLog::hiddenLinesChanged, this, [&](qint64 lines) { counted << lines; });
    // Three more lines, of which one matches: hidden goes from 20 to 22, and the single flush
    // reports it with a single signal.
    Append(QStringLiteral("\r\nID=0003  唤醒\r\nED 05 03\r\nID=0004  唤醒"));
    m_log->Flush();
    QCOMPARE(m_view->ShownText(), QStringLiteral("ID=0003  上行P包\nID=0003  唤醒"));
    QCOMPARE(counted, QList<qint64>{22});
    QVERIFY(m_view->following());

    QCOMPARE(m_log->SetLineFilter(QString()), QString());
    QCOMPARE(m_log->hiddenLines(), 0);
    // All 21 + 3 = 24 lines are back, joined by 23 line breaks.
    QCOMPARE(m_view->ShownText().count(u'\n'), 23);
}

// Text without a line break continues the last line: it may come to match, or stop matching.
void LogFilterTest::lineStillGrowingIsTestedAgain() {
    m_log->SetLineFilter(QStringLiteral("应答"));
    Append(QStringLiteral("\r\n网关"));
    m_log->Flush();
    QCOMPARE(m_view->ShownText(), QString());
    // No line break in front, so this extends the hidden line to 网关应答, which now matches and has
    // to move into the view.
    Append(QStringLiteral("应答"));
    m_log->Flush();
    QCOMPARE(m_view->ShownText(), QStringLiteral("网关应答"));
    Append(QStringLiteral("\r\nother\r\n应答 2"));
    m_log->Flush();
    QCOMPARE(m_view->ShownText(), QStringLiteral("网关应答\n应答 2"));
    // The empty first line and "other". The line that grew into a match has left the count again.
    QCOMPARE(m_log->hiddenLines(), 2);
}

void LogFilterTest::linesLeavingTheScrollbackLeaveTheFilteredView() {
    // Has to be written before MakeLog(), which builds the store from the settings.
    QSettings().setValue(QLatin1String(DisplayLog::kScrollbackKey), 100);
    MakeLog();
    m_log->SetLineFilter(QStringLiteral("/7$/"));
    // All thousand lines arrive before one flush, so 900 of them are already gone from the
    // scrollback when the view catches up.
    for (int i = 0; i < 1000; ++i)
        Append(QStringLiteral("\r\nline %1").arg(i));
    m_log->Flush();
    // The last 100 lines, 900 to 999: ten end in 7.
    QCOMPARE(m_view->ShownText(), QStringLiteral("line 907\nline 917\nline 927\nline 937\nline 947\nline "
                                                 "957\nline 967\nline 977\nline 987\nline 997"));
    // 100 lines kept less the 10 shown. Lines that dropped out of the scrollback no longer count
    // as hidden.
    QCOMPARE(m_log->hiddenLines(), 90);
    m_client->Do(varno::client::ClearScrollback{});
    m_log->Flush();
    QCOMPARE(m_view->ShownText(), QString());
    QCOMPARE(m_log->hiddenLines(), 0);
}

void LogFilterTest::heldViewStaysPutWhileMatchesArrive() {
    m_log->SetLineFilter(QStringLiteral("keep"));
    for (int i = 0; i < 200; ++i)
        Append(QStringLiteral("\r\nkeep %1\r\ndrop %1").arg(i));
    m_log->Flush();
    // Leaving the bottom stops the view from following, which is what the rest of the test depends
    // on.
    m_view->ScrollToTop();
    const qint64 top = m_view->topLine();
    for (int i = 200; i < 300; ++i)
        Append(QStringLiteral("\r\nkeep %1\r\ndrop %1").arg(i));
    m_log->Flush();
    QCOMPARE(m_view->topLine(), top);
    // 200 lines came in, but the 100 "drop" lines are hidden and must not be announced as new.
    QCOMPARE(m_view->newLinesBelow(), 100);
}

void LogFilterTest::filterAppliesToTheDataViewSelectionToo() {
    varno::Guarded<varno::PacketRecords> records(8);
    for (int id : {5, 6, 5})
        records.Write([&](varno::PacketRecords& kept) {
            // Each record is two lines, and the filter word is in the second one. Its two leading
            // blanks must survive filtering.
            kept.Add({id, QStringLiteral("\r\nrecord of %1\r\n  second of %1").arg(id).toStdString(),
                      varno::RecordKind::P});
        });
    m_log->SetLineFilter(QStringLiteral("second"));
    m_log->ShowSelection(records, {0, 1, 2});
    // Arrives while the selection is on show: the matching live line is added below the records.
    Append(QStringLiteral("\r\nsecond live\r\nfirst live"));
    m_log->Flush();
    QCOMPARE(m_view->ShownText(), QStringLiteral("  second of 5\n  second of 6\n  second of 5\nsecond live"));
    // Back to the complete log with the filter still set: the records go, the live line stays.
    m_log->ShowComplete();
    m_log->Flush();
    QCOMPARE(m_view->ShownText(), QStringLiteral("second live"));
}

void LogFilterTest::escapeEmptiesTheBox() {
    LogFilterBox box;
    // isVisible() is true for a child only while its window is shown, so the checks on the
    // hidden-lines label need this.
    box.show();
    QStringList changes;
    connect(&box, &LogFilterBox::filterChanged, this, [&](const QString& text) { changes << text; });
    QTest::keyClicks(box.edit(), QStringLiteral("ID=5"));
    box.ShowHidden(42);
    auto* hidden = box.findChild<QWidget*>(QStringLiteral("logFilterHidden"));
    QVERIFY(hidden->isVisible());
    QTest::keyClick(box.edit(), Qt::Key_Escape);
    QCOMPARE(box.edit()->text(), QString());
    // Escape has to announce the empty text as well as clear the box, or a listener would go on
    // filtering by the old text.
    QCOMPARE(changes.last(), QString());
    box.ShowHidden(0);
    QVERIFY(!hidden->isVisible());
}

QTEST_MAIN(LogFilterTest)
#include "tst_logfilter.moc"

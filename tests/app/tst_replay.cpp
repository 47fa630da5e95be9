// A record replayed into the real window: opened from the log's menu entry, played, stepped and
// sought with the bar's controls, the views filled as live, no link while it is open, nothing
// sent, a cut file said where it stopped, and the live console back when it closes.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "app/ReplayBar.h"
#include "app/ReplayControls.h"
#include "app/WindowControls.h"
#include "client/ReplayCommands.h"
#include "protocol/AwaitedAnswer.h"
#include "protocol/Codes.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/UplinkFrames.h"
#include "protocol/capture/PcapngFormat.h"
#include "protocol/commandbar/CommandFrame.h"
#include "session/replay/ReplayDesk.h"
#include "session/transcript/DailyLog.h"
#include "support/UdpConnect.h"
#include "support/WindowFixture.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/overview/TerminalOverview.h"
#include "widgets/transactions/TransactionTableModel.h"
#include "widgets/transactions/TransactionView.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

using namespace varno;
using namespace varno::capture;

namespace {

// Builds small pcapng captures in memory, writes them into the fixture's folder and opens them
// through the window's replay desk. A click on the bar or PlayFastestToEnd then moves the
// position, and the tests compare the bar's state, the client's counters, the records and the
// transaction table with what the capture holds. Those expected numbers follow from the way Record
// lays out its packets, so a change there means reworking the counts and times in the tests. The
// last two tests use a text log and a missing file instead.
const Endpoint kConsole{{127, 0, 0, 1}, 3100};
const Endpoint kGateway{{127, 0, 0, 1}, 3101};
const Bytes kQuery = commandbar::BuildCommandFrame(command_class::kQuery, 0x09, {});
// Has to stay a match for kQuery: the tests expect the two to pair into one transaction row, and
// the reports to add none.
const Bytes kAnswer = test::Frame(frame_type::kAnswer, {{7, {'O', 'W'}}, {9, {'V', '1'}}});
const Bytes kReport = test::Frame(frame_type::kNormalReport);
constexpr std::uint64_t kStartUs = 1'798'969'000'000'000; // 2027-01-03 in the afternoon

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Puts kUdpPrefix ahead of the frame. Record does this for the query alone; the answer and the
// reports go in as bare frames.
Bytes Wire(const Bytes& frame) {
    return Cat({Bytes(kUdpPrefix.begin(), kUdpPrefix.end()), frame});
}

// A query answered after 250 ms, then reports every 10 ms.
Bytes Record(int reports) {
    // The file header comes first and once, then the packets in time order. The result holds 2 +
    // reports packets, so Record(20) plays to position 22.
    Bytes all = Cat({CaptureFileHeader(), UdpRecord(kStartUs, kConsole, kGateway, Wire(kQuery)),
                     UdpRecord(kStartUs + 250'000, kGateway, kConsole, kAnswer)});
    for (int i = 0; i < reports; ++i) {
        const Bytes report = UdpRecord(kStartUs + 300'000 + static_cast<std::uint64_t>(i) * 10'000, kGateway,
                                       kConsole, kReport);
        all.insert(all.end(), report.begin(), report.end());
    }
    return all;
}

} // namespace

class TestReplay : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;

    MainWindow& window() { return m_fixture->window(); }
    ReplayBar& bar() { return window().replayBar(); }
    template <class W> W* child(const char* name) { return bar().findChild<W*>(QString::fromLatin1(name)); }

    // Gives back the full path, or an empty one if the file cannot be opened. The local QFile
    // closes on return, so the bytes are flushed before a caller opens the record.
    QString Write(const QString& name, const Bytes& bytes) {
        const QString path = m_fixture->folder().path() + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return path;
    }
    void PlayFastestToEnd() {
        QComboBox* speed = child<QComboBox>("replaySpeed");
        speed->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the
        // signal is sent by hand as if entry 3 had been picked.
        emit speed->activated(3);
        QTest::mouseClick(child<QPushButton>("replayPlay"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(bar().state().atEnd, 20000);
    }
    QString StatusReplay() { return window().findChild<QLabel*>(QStringLiteral("statusReplay"))->text(); }

private slots:
    // Qt Test runs this before each test function and cleanup after it, so no open record, link or
    // caught box carries over to the next.
    void init() { m_fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void theLogMenuOpensARecordPausedAtItsStart() {
        QAction* open = window().replay().openAction();
        QCOMPARE(open->text(), QStringLiteral("打开记录…"));
        QVERIFY(!bar().isVisible());
        QVERIFY(window().replay().Open(Write(QStringLiteral("record.pcapng"), Record(5))));
        QTRY_VERIFY(bar().isVisible());
        QVERIFY(!bar().state().playing);
        QCOMPARE(bar().state().position, 0);
        // Nothing taken yet: no recorded time to show.
        QVERIFY2(QRegularExpression(QStringLiteral("^回放：record\\.pcapng -- \\(\\d+%\\)$"))
                     .match(StatusReplay())
                     .hasMatch(),
                 qPrintable(StatusReplay()));
    }

    // Played at top speed, the frames fill the views as live ones do, with the record's times.
    void aRecordFillsTheViewsAsLive() {
        QVERIFY(window().replay().Open(Write(QStringLiteral("record.pcapng"), Record(20))));
        PlayFastestToEnd();
        QCOMPARE(bar().state().position, 22);
        // Of the 22 items, the answer and the 20 reports count as taken; the remaining one, the
        // query, counts as sent.
        QCOMPARE(window().client().status().framesTaken, 21);
        QCOMPARE(window().client().status().framesSent, 1);
        const auto records =
            window().client().records().Read([](const PacketRecords& r) { return r.size(); });
        QCOMPARE(records, std::size_t{20}); // the reports
        TransactionView& transactions = window().transactionView();
        transactions.Flush();
        QCOMPARE(transactions.model().rows().size(), std::size_t{1});
        // Measured between the record's own timestamps, 250 ms apart, not by how long playing them
        // took at top speed.
        QCOMPARE(transactions.model().rows().front().latencyMs(), std::optional<std::int64_t>(250));
        QCOMPARE(
            StatusReplay(),
            QStringLiteral("回放：record.pcapng %1 (100%)").arg(ReplayBar::RecordedTimeText(bar().state())));
        QCOMPARE(*bar().state().recordedMs, static_cast<qint64>(kStartUs / 1000 + 300 + 19 * 10));
    }

    void stepTakesOneItemAndSeekingBackStartsAfresh() {
        QVERIFY(window().replay().Open(Write(QStringLiteral("record.pcapng"), Record(3))));
        QTest::mouseClick(child<QPushButton>("replayStep"), Qt::LeftButton);
        QTRY_COMPARE(bar().state().position, 1);
        QCOMPARE(child<QLabel>("replayTime")->text(), ReplayBar::RecordedTimeText(bar().state()));
        PlayFastestToEnd();
        window().transactionView().Flush();
        QCOMPARE(window().transactionView().model().rows().size(), std::size_t{1});

        QSlider* seek = child<QSlider>("replaySeek");
        // A drag in three moves: press, move, let go. setSliderDown emits sliderPressed and
        // sliderReleased, which setValue alone would not.
        seek->setSliderDown(true);
        seek->setValue(0);
        seek->setSliderDown(false);
        // It was not playing before the seek either: the record back at its start says it went.
        QTRY_COMPARE(bar().state().position, 0);
        QVERIFY(!bar().state().playing);
        // Going back has to empty the table and the records, or playing the same packets again
        // would show them twice.
        QCOMPARE(window().transactionView().model().rows().size(), std::size_t{0});
        QCOMPARE(window().client().records().Read([](const PacketRecords& r) { return r.size(); }),
                 std::size_t{0});
    }

    // No link opens while a record is open, and none of the record's sends leaves: the gateway
    // peer hears nothing until the record is closed and the link opened.
    void noLinkOpensAndNothingIsSentWhileARecordIsOpen() {
        QVERIFY(window().replay().Open(Write(QStringLiteral("record.pcapng"), Record(3))));
        ConnectUdpTo(window(), m_fixture->peer().port());
        QTRY_VERIFY(
            m_fixture->boxes().texts().contains(QString::fromUtf8(ConsoleSession::kLinkWhileRecordOpen)));
        QVERIFY(!window().client().connected());
        PlayFastestToEnd();
        // The replayed query raises this count as a live send would, so the count cannot tell
        // whether a datagram left. The peer's own list, checked after the close, does that.
        QCOMPARE(window().client().status().framesSent, 1);

        QTest::mouseClick(child<QPushButton>("replayClose"), Qt::LeftButton);
        QTRY_VERIFY(!bar().isVisible());
        QCOMPARE(StatusReplay(), QString());
        QVERIFY(m_fixture->peer().received().isEmpty());
        // The same call that was refused above now connects, so the open record was what stood in
        // the way.
        ConnectUdpTo(window(), m_fixture->peer().port());
        QTRY_VERIFY(window().client().connected());
    }

    void aRecordDoesNotOpenWhileALinkIsUp() {
        ConnectUdpTo(window(), m_fixture->peer().port());
        QTRY_VERIFY(window().client().connected());
        // Boxes caught while connecting are dropped, so the text found below comes from Open. The
        // record itself is whole; the link is the reason for the refusal.
        m_fixture->boxes().Clear();
        QVERIFY(!window().replay().Open(Write(QStringLiteral("record.pcapng"), Record(1))));
        QTRY_VERIFY(m_fixture->boxes().texts().contains(QString::fromUtf8(ReplayDesk::kOpenWhileLinked)));
        QVERIFY(!bar().isVisible());
    }

    // A cut file replays up to the cut and says where reading stopped.
    void aCutFileSaysWhereItStopped() {
        Bytes cut = Record(4);
        // Seven bytes off the end leave the last packet's block incomplete. Record(4) holds 6
        // packets, so 5 whole ones remain and the position ends at 5.
        cut.resize(cut.size() - 7);
        QVERIFY(window().replay().Open(Write(QStringLiteral("cut.pcapng"), cut)));
        PlayFastestToEnd();
        QCOMPARE(bar().state().position, 5);
        QTRY_VERIFY(!m_fixture->boxes().texts().filter(QStringLiteral("记录在第 ")).isEmpty());
        QVERIFY(m_fixture->boxes().texts().filter(QStringLiteral("记录在第 "))[0].contains(
            QStringLiteral("字节处中断：")));
    }

    // Today's own file replayed: the replayed lines stay out of it, so reading it comes to its end.
    void aReplayWritesNothingIntoTheDaysFile() {
        const QString hex = QString::fromLatin1(BytesToHexText(kReport));
        QString text;
        for (int i = 0; i < 50; ++i)
            text += QStringLiteral("12:00:00.%1 ").arg(i, 3, 10, QChar(u'0')) + hex + QStringLiteral("\r\n");
        QDir().mkpath(m_fixture->folder().path() + QStringLiteral("/log"));
        // Named for today, the file is both the record being read and the one the console would
        // log to, so replayed lines written there would lengthen it.
        const QString path =
            m_fixture->folder().path() + QStringLiteral("/log/") + DailyLog::FileName(QDate::currentDate());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
        file.close();
        QVERIFY(window().replay().Open(path));
        PlayFastestToEnd();
        QCOMPARE(bar().state().position, 50);
        // Saving is asked for twice, with the record open and again after it is closed, so lines
        // held back until either moment would show up in the file.
        window().client().Do(varno::client::SaveLog{});
        QTest::mouseClick(child<QPushButton>("replayClose"), Qt::LeftButton);
        window().client().Do(varno::client::SaveLog{});
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        // The file may grow, but the text written above has to stay at its start. It is plain
        // ASCII, so text.size() is also the byte offset where added content begins.
        QVERIFY(after.startsWith(text.toLatin1()));
        QVERIFY(!after.mid(text.size()).contains("ED "));
    }

    void anUnreadableFileSaysWhy() {
        QVERIFY(!window().replay().Open(m_fixture->folder().path() + QStringLiteral("/none.pcapng")));
        QTRY_COMPARE(m_fixture->boxes().seen().size(), 1);
        QVERIFY(!bar().isVisible());
    }
};

QTEST_MAIN(TestReplay)
#include "tst_replay.moc"

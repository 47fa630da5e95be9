// A live run of the window against the simulator, captured and kept in the day's file, then
// both records replayed into the same window: the records, the overview's rows and the
// transactions come out as the live run left them.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "app/ReplayBar.h"
#include "app/ReplayControls.h"
#include "app/WindowControls.h"
#include "client/ReplayCommands.h"
#include "session/transcript/CodePage.h"
#include "support/ConsoleWithSimulator.h"
#include "support/PcapngPackets.h"
#include "widgets/transactions/TransactionTableModel.h"
#include "widgets/transactions/TransactionView.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <tuple>

namespace {

constexpr const char* kGatewayPage = "CDialog1";
constexpr int kQueryVersion = 1035;

// What the views show of a run, in a form two runs can be compared by.
struct Seen {
    std::size_t records = 0;
    std::vector<std::tuple<int, int, int, int, int, int>> terminals; // id, U, P, M, reports, heartbeats
    // frame, state: a capture's sends carry no button name, so their echo names differ
    std::vector<std::tuple<varno::Bytes, int>> transactions;

    bool operator==(const Seen&) const = default;
};

Seen SeenIn(MainWindow& window) {
    namespace vc = varno::client;
    Seen seen;
    seen.records = window.client().records().Read([](const varno::PacketRecords& r) { return r.size(); });
    window.client().roster().Read([&](const varno::overview::TerminalRoster& roster) {
        for (const varno::overview::TerminalRow& row : roster.rows())
            seen.terminals.emplace_back(row.id, row.uPackets, row.pPackets, row.mPackets, row.normalReports,
                                        row.heartbeats);
    });
    std::sort(seen.terminals.begin(), seen.terminals.end());
    window.transactionView().Flush();
    for (const varno::transactions::Transaction& t : window.transactionView().model().rows())
        seen.transactions.emplace_back(t.frame, static_cast<int>(t.state));
    return seen;
}

qint64 HexLinesIn(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression kHexLine(QStringLiteral("(?m)^(\\d\\d:\\d\\d:\\d\\d\\.\\d{3} )?ED "));
    qint64 count = 0;
    for (auto match = kHexLine.globalMatch(varno::FromLegacyCodePage(file.readAll())); match.hasNext();
         match.next())
        ++count;
    return count;
}

} // namespace

class EndToEndReplayTest : public QObject {
    Q_OBJECT
private slots:
    void aCaptureAndTheDaysFileReplayAsTheLiveRunShowed() {
        ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
        QVERIFY2(bench.Connect(ConsoleWithSimulator::Link::Udp,
                               {"--rate", "40", "--terminals", "6", "--probe", "0"}),
                 qPrintable(bench.failure()));
        MainWindow& window = bench.window();
        // The simulator talks once it has heard the console: the capture holds everything.
        QAction* capture = window.findChild<QAction*>(QStringLiteral("captureToggle"));
        capture->trigger();
        QVERIFY(capture->isChecked());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(bench.WaitUntilSendable());
            const qsizetype before = bench.Log().size();
            bench.Click(kQueryVersion, kGatewayPage);
            QVERIFY(bench.WaitForLog(QStringLiteral("版本号:"), 5000, before));
        }
        QVERIFY(bench.WaitForLog(QStringLiteral("心跳"), 10000));
        bench.Click(window_ids::kConnect); // down: nothing more comes in
        QTRY_VERIFY(!window.client().connected());
        const QString capturePath = bench.OnEngine([&] { return SessionOf(window).capturePath(); });
        capture->trigger();
        // The capture is taken at the link: what it holds has all been taken in once the counts
        // (single-frame datagrams and the sends) reach its packets.
        const auto packets = PcapngPackets(capturePath).size();
        QTRY_COMPARE(window.client().status().framesTaken + window.client().status().framesSent, packets);
        // The engine runs on its own thread: the window hears of the last answers a moment later.
        const auto answered = [&] {
            const Seen seen = SeenIn(window);
            return seen.transactions.size() == 3 &&
                   std::all_of(seen.transactions.begin(), seen.transactions.end(), [](const auto& t) {
                       return std::get<1>(t) == static_cast<int>(varno::transactions::State::Answered);
                   });
        };
        QTRY_VERIFY(answered());
        const Seen live = SeenIn(window);
        QVERIFY(live.records > 0);
        const QString dayFile = QDir::current().filePath(
            QStringLiteral("log/data") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
            QStringLiteral(".txt"));
        // The day's file follows within a second: every received frame's hex line is in it.
        QTRY_VERIFY_WITH_TIMEOUT(HexLinesIn(dayFile) == window.client().status().framesTaken, 10000);

        for (const QString& path : {capturePath, dayFile}) {
            QVERIFY2(window.replay().Open(path), qPrintable(path));
            window.client().Do(varno::client::SetReplaySpeed{varno::RecordPlayer::Speed::Fastest});
            window.client().Do(varno::client::PlayRecord{});
            // The bar hears of the engine by queued events: the last record's end may still be news.
            const auto ended = [&] {
                const varno::ReplayState& state = window.replayBar().state();
                return state.open && state.path == path && state.atEnd;
            };
            QTRY_VERIFY_WITH_TIMEOUT(ended(), 20000);
            const Seen replayed = SeenIn(window);
            QCOMPARE(replayed.records, live.records);
            QCOMPARE(replayed.terminals, live.terminals);
            QCOMPARE(replayed.transactions, live.transactions);
            window.client().Do(varno::client::CloseRecord{});
        }
    }
};

QTEST_MAIN(EndToEndReplayTest)
#include "tst_e2e_replay.moc"

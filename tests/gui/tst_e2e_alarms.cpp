// Alarms against the real simulator: a terminal that falls silent is raised as 失联 once and
// resolved when it is heard again; commands that go unanswered in a row raise 连续无应答.
#include "app/MainWindow.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/overview/AlarmList.h"
#include "widgets/overview/TerminalOverview.h"

#include "protocol/overview/RosterColumns.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <map>
#include <vector>

using Link = ConsoleWithSimulator::Link;

namespace {

constexpr const char* kGatewayPage = "CDialog1";
constexpr int kUpdateReportsOn = 1005;
constexpr int kUpdateReportsOff = 1007;
constexpr int kQueryVersion = 1035;

QStringList AlarmItems(ConsoleWithSimulator& bench) {
    const auto* list = bench.window().findChild<QListWidget*>(QStringLiteral("alarmList"));
    QStringList items;
    for (int row = 0; list && row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

// What the simulator's log says of one counter of one terminal: the values it sent and the ones
// it dropped, in order.
struct CounterLog {
    std::vector<std::pair<int, bool>> values; // value, dropped

    int sent() const {
        return static_cast<int>(
            std::count_if(values.begin(), values.end(), [](const auto& v) { return !v.second; }));
    }
    // The dropped values between the first and the last that came: what the console can see.
    int droppedBetween() const {
        const auto first =
            std::find_if(values.begin(), values.end(), [](const auto& v) { return !v.second; });
        const auto last =
            std::find_if(values.rbegin(), values.rend(), [](const auto& v) { return !v.second; });
        if (first == values.end())
            return 0;
        return static_cast<int>(std::count_if(first, last.base(), [](const auto& v) { return v.second; }));
    }
};

struct TerminalCounters {
    CounterLog p, m;
};

// "x> … | uplink P packet, terminal 0002, up-counter 7 (dropped)" and the frames sent ("->").
std::map<int, TerminalCounters> CountersInTheLog(const QString& output) {
    static const QRegularExpression line(
        QStringLiteral(
            R"(^\S+ (->|x>) .*\| uplink (P|M) packet[^,]*, terminal (\d+), (?:up-counter|packet number) (\d+))"),
        QRegularExpression::MultilineOption);
    std::map<int, TerminalCounters> counters;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        TerminalCounters& terminal = counters[match.captured(3).toInt()];
        CounterLog& log = match.captured(2) == u'P' ? terminal.p : terminal.m;
        log.values.emplace_back(match.captured(4).toInt(), match.captured(1) == QStringLiteral("x>"));
    }
    return counters;
}

} // namespace

class EndToEndAlarmsTest : public QObject {
    Q_OBJECT
private slots:
    void silentTerminalIsRaisedAndResolved();
    void unansweredInARowIsRaised();
    void lossUnderDropIsShownAndRaised();
    void counterGapsAreWhatTheSimulatorDropped();
};

// One terminal at four frames a second beats every 4 s, so three periods of silence are 12 s.
void EndToEndAlarmsTest::silentTerminalIsRaisedAndResolved() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--rate", "4", "--terminals", "1", "--no-heartbeat", "--probe", "0"}),
             qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    bench.Click(kUpdateReportsOn, kGatewayPage); // the simulator learns where the console is
    QTRY_VERIFY_WITH_TIMEOUT(bench.OnEngine([&] {
        return bench.window().session().terminalRoster().Read([](const auto& roster) {
            const auto* row = roster.Find(1);
            return row && row->heartbeatPeriodMs > 0;
        });
    }),
                             20000);
    QVERIFY(bench.WaitUntilSendable());
    const qsizetype from = bench.Log().size();
    bench.Click(kUpdateReportsOff, kGatewayPage);
    QVERIFY2(bench.WaitForLog(QStringLiteral("告警 失联 ID=0001：静默 "), 30000, from),
             qPrintable(bench.Log().mid(from)));
    // The silence may raise 丢包 first: the 失联 item is looked for by its text.
    QTRY_VERIFY(!AlarmItems(bench).filter(QStringLiteral("失联 ID=0001")).isEmpty());
    QVERIFY(!AlarmItems(bench).filter(QStringLiteral("失联 ID=0001")).front().contains(QStringLiteral("解除")));

    QVERIFY(bench.WaitUntilSendable());
    bench.Click(kUpdateReportsOn, kGatewayPage);
    QVERIFY2(bench.WaitForLog(QStringLiteral("解除 失联 ID=0001"), 20000, from),
             qPrintable(bench.Log().mid(from)));
    // The heartbeats missed meanwhile may raise 丢包 next: the 失联 item is looked for by its text.
    QTRY_VERIFY(
        AlarmItems(bench).filter(QStringLiteral("失联 ID=0001")).value(0).contains(QStringLiteral("解除）")));
    QCOMPARE(bench.Log().mid(from).count(QStringLiteral("告警 失联 ID=0001")), 1);
}

void EndToEndAlarmsTest::unansweredInARowIsRaised() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet", "--drop", "1"}), qPrintable(bench.failure()));
    const qsizetype from = bench.Log().size();
    for (int press = 0; press < 3; ++press) {
        QVERIFY(bench.WaitUntilSendable());
        bench.Click(kQueryVersion, kGatewayPage);
    }
    QVERIFY2(bench.WaitForLog(QStringLiteral("告警 连续无应答 网关：查询版本号、查询版本号、查询版本号"),
                              15000, from),
             qPrintable(bench.Log().mid(from)));
    QTRY_VERIFY(!AlarmItems(bench).isEmpty());
    QVERIFY(AlarmItems(bench).front().contains(QStringLiteral("连续无应答 网关")));
}

// One terminal at eight frames a second beats every 2 s; the simulator drops half of what it
// sends, so the overview's loss shares and the 丢包 alarm (20 % by default) follow.
void EndToEndAlarmsTest::lossUnderDropIsShownAndRaised() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--rate", "8", "--terminals", "1", "--no-heartbeat", "--probe", "0",
                                       "--drop", "0.5", "--seed", "39"}),
             qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    const qsizetype from = bench.Log().size();
    bench.Click(kUpdateReportsOn, kGatewayPage); // the simulator learns where the console is
    QVERIFY2(bench.WaitForLog(QStringLiteral("告警 丢包 ID=0001：近1分钟丢包 "), 60000, from),
             qPrintable(bench.Log().mid(from).right(2000)));
    TerminalOverview& overview = bench.window().terminalOverview();
    overview.Refresh();
    const QString cell = QString::fromStdString(varno::overview::CellText(
        overview.roster(), *overview.roster().Find(1), varno::overview::Column::MissingShare,
        QDateTime::currentMSecsSinceEpoch()));
    QVERIFY2(cell.endsWith(u'%') && cell != QStringLiteral("0%"), qPrintable(cell));
    const auto* fleet = overview.findChild<QLabel*>(QStringLiteral("fleetStrip"));
    QVERIFY(fleet->text().startsWith(QStringLiteral("终端 1：")));
    QTRY_VERIFY(!AlarmItems(bench).isEmpty());
}

// Three terminals without heartbeats from the gateway; the simulator drops 30 % of what it sends
// until the reports are turned off, so what it says it dropped can be set beside what the
// console counted missing in each terminal's P and M counters.
void EndToEndAlarmsTest::counterGapsAreWhatTheSimulatorDropped() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--rate", "40", "--terminals", "3", "--no-heartbeat", "--probe", "0",
                                       "--drop", "0.3", "--seed", "39"}),
             qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    bench.Click(kUpdateReportsOn, kGatewayPage); // the simulator learns where the console is
    const auto enoughOfEach = [&] {
        return bench.OnEngine([&] {
            return bench.window().session().terminalRoster().Read([](const auto& roster) {
                for (int id = 1; id <= 3; ++id) {
                    const auto* row = roster.Find(id);
                    if (!row || row->pPackets < 12 || row->mPackets < 12)
                        return false;
                }
                return true;
            });
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(enoughOfEach(), 60000);
    QVERIFY(bench.WaitUntilSendable(15000));
    bench.Click(kUpdateReportsOff, kGatewayPage);
    // Received, the command has stopped the reports: what they sent before is all there is.
    const QRegularExpression received(QStringLiteral(R"(<- .*\| terminal update reports)"));
    QTRY_COMPARE_WITH_TIMEOUT(bench.simulator().Count(received), 2, 10000);

    // Every frame the simulator sent has arrived once the console's counts are its own.
    const auto arrived = [&] {
        const std::map<int, TerminalCounters> logged = CountersInTheLog(bench.simulator().output());
        return bench.OnEngine([&] {
            return bench.window().session().terminalRoster().Read([&](const auto& roster) {
                for (int id = 1; id <= 3; ++id) {
                    const auto* row = roster.Find(id);
                    const auto found = logged.find(id);
                    if (!row || found == logged.end() || row->pPackets != found->second.p.sent() ||
                        row->mPackets != found->second.m.sent())
                        return false;
                }
                return true;
            });
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(arrived(), 10000);

    const std::map<int, TerminalCounters> logged = CountersInTheLog(bench.simulator().output());
    int droppedInAll = 0;
    for (int id = 1; id <= 3; ++id) {
        const TerminalCounters& said = logged.at(id);
        const auto [pMissing, mMissing] = bench.OnEngine([&] {
            return bench.window().session().terminalRoster().Read([&](const auto& roster) {
                const auto& health = roster.Find(id)->health;
                return std::pair<std::int64_t, std::int64_t>(health.upCounter.missing(),
                                                             health.packetNumber.missing());
            });
        });
        QCOMPARE(pMissing, std::int64_t{said.p.droppedBetween()});
        QCOMPARE(mMissing, std::int64_t{said.m.droppedBetween()});
        droppedInAll += said.p.droppedBetween() + said.m.droppedBetween();
    }
    QVERIFY(droppedInAll > 0);

    // The overview's loss column shows it for every terminal, heartbeats or not.
    TerminalOverview& overview = bench.window().terminalOverview();
    overview.Refresh();
    for (int id = 1; id <= 3; ++id) {
        const QString cell = QString::fromStdString(varno::overview::CellText(
            overview.roster(), *overview.roster().Find(id), varno::overview::Column::MissingShare,
            QDateTime::currentMSecsSinceEpoch()));
        QVERIFY2(cell.endsWith(u'%'), qPrintable(QStringLiteral("ID %1: %2").arg(id).arg(cell)));
    }
}

QTEST_MAIN(EndToEndAlarmsTest)
#include "tst_e2e_alarms.moc"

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
#include <QTest>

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

} // namespace

class EndToEndAlarmsTest : public QObject {
    Q_OBJECT
private slots:
    void silentTerminalIsRaisedAndResolved();
    void unansweredInARowIsRaised();
    void lossUnderDropIsShownAndRaised();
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

QTEST_MAIN(EndToEndAlarmsTest)
#include "tst_e2e_alarms.moc"

// The console window against the real gateway simulator: what the simulated terminals
// report, found again in the data view, the command bar's timed row, and the first-level
// terminal page's packets.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/PacketRecords.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

using Link = ConsoleWithSimulator::Link;
using varno::RecordKind;

// Lets a QVariant hold a Link, which the test data columns store and QFETCH reads.
Q_DECLARE_METATYPE(Link)

namespace {

// Kind and ID must meet in one record; an empty list gives false.
bool HasRecord(const varno::PacketRecords& records, RecordKind kind, int id) {
    return std::any_of(records.begin(), records.end(),
                       [&](const varno::PacketRecord& r) { return r.kind == kind && r.id == id; });
}

// The version query as a command bar row holds it: the frame without the UDP prefix.
QString VersionQueryRow() {
    const varno::Bytes frame = varno::BuildDownlinkFrame({0x02, 0x00, 0x04, 0x09}, {});
    return QString::fromLatin1(varno::BytesToHexText(frame));
}

} // namespace

class EndToEndTrafficTest : public QObject {
    Q_OBJECT
private slots:
    void terminalReportsFillTheDataView_data();
    void terminalReportsFillTheDataView();
    void timedCommandBarRowReachesTheSimulator_data();
    void timedCommandBarRowReachesTheSimulator();
    void firstLevelPagePacketsAreAnswered();

private:
    // Not a slot, so Qt Test does not run it as a test. addColumn and newRow fill the table of the
    // running _data function, so it has to be called from one.
    static void AddLinks();
};

void EndToEndTrafficTest::AddLinks() {
    QTest::addColumn<Link>("link");
    QTest::newRow("udp") << Link::Udp;
    QTest::newRow("serial") << Link::Serial;
}

void EndToEndTrafficTest::terminalReportsFillTheDataView_data() {
    AddLinks();
}

void EndToEndTrafficTest::terminalReportsFillTheDataView() {
    QFETCH(Link, link);
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(link, {"--rate", "40", "--terminals", "3", "--probe", "1"}),
             qPrintable(bench.failure()));
    // Over UDP the simulator learns where the console is from its first command.
    bench.Click(1031, "CDialog1");

    // The later steps need these records: U packets of terminal 2 for the narrow filter, P packets
    // and terminal 3 for the wide one. Each call takes a new copy.
    const auto everyKindFromTerminalTwo = [&] {
        const varno::PacketRecords records = SessionOf(bench.window()).packetRecords().Copy();
        return HasRecord(records, RecordKind::P, 2) && HasRecord(records, RecordKind::M, 2) &&
               HasRecord(records, RecordKind::U, 2) && HasRecord(records, RecordKind::U, 3);
    };
    QVERIFY2(QTest::qWaitFor(everyKindFromTerminalTwo, 20000), qPrintable(bench.Log().right(3000)));
    QVERIFY(bench.WaitForLog(QStringLiteral("网关探测")));
    QVERIFY(bench.WaitForLog(QStringLiteral("心跳指示--HO--")));

    // Finding is only offered while no link is up.
    QVERIFY(!bench.Control(1130)->isEnabled());
    // Each link has its own button to take it down. After that no new traffic changes the log
    // while it is filtered.
    bench.Click(link == Link::Udp ? 1005 : 1166);
    QVERIFY(bench.Control(1130)->isEnabled());

    // Narrow filter: kind U by the box and the list, and IDs from 2 to 2, which leaves a single
    // terminal.
    qobject_cast<QCheckBox*>(bench.Control(1049))->setChecked(true);
    qobject_cast<QComboBox*>(bench.Control(1053))->setCurrentIndex(2); // U包
    qobject_cast<QCheckBox*>(bench.Control(1056))->setChecked(true);
    bench.SetText(1145, QStringLiteral("2"));
    bench.SetText(1148, QStringLiteral("2"));
    bench.Click(1130);
    QVERIFY(bench.window().displayLog().IsFiltered());
    const QString shown = bench.window().displayLog().view()->ShownText();
    // Skipping empty parts matters, as a trailing line break would give an empty line that the
    // pattern rejects.
    const QStringList found = shown.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(!found.isEmpty(), qPrintable(shown));
    const QRegularExpression uPacketOfTwo(QStringLiteral(R"(^T=[0-9A-F]{8}\.\d\d  ID=0002  .* 上行)"));
    for (const QString& line : found)
        QVERIFY2(uPacketOfTwo.match(line).hasMatch(), qPrintable(line));
    QVERIFY(!shown.contains(QStringLiteral("类型=上行P包")));

    // Terminals 1 to 3, every kind: more than the U packets of terminal 2 alone.
    qobject_cast<QCheckBox*>(bench.Control(1049))->setChecked(false);
    bench.SetText(1145, QStringLiteral("1"));
    bench.SetText(1148, QStringLiteral("3"));
    bench.Click(1130);
    const QString all = bench.window().displayLog().view()->ShownText();
    QVERIFY(all.contains(QStringLiteral("ID=0003  ")));
    QVERIFY(all.contains(QStringLiteral("类型=上行P包")));
    // Strictly more lines: the wide filter takes in all that the narrow one showed, plus terminal
    // 3 and the P packets.
    QVERIFY(all.split(u'\n', Qt::SkipEmptyParts).size() > found.size());

    bench.Click(1170);
    QVERIFY(!bench.window().displayLog().IsFiltered());
    // The probe line was in the log before filtering; its return shows that the filter hid text
    // and did not delete it.
    QVERIFY(bench.window().displayLog().view()->ShownText().contains(QStringLiteral("网关探测")));
}

void EndToEndTrafficTest::timedCommandBarRowReachesTheSimulator_data() {
    AddLinks();
}

void EndToEndTrafficTest::timedCommandBarRowReachesTheSimulator() {
    QFETCH(Link, link);
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(link, {"--quiet"}), qPrintable(bench.failure()));
    // The fifth tab, counted from 0, holds the page addressed as CDialog5.
    qobject_cast<QTabWidget*>(bench.window().control(window_ids::kPageTabs))->setCurrentIndex(4);
    constexpr const char* kCommandBar = "CDialog5";
    bench.Click(1129, kCommandBar); // one row
    qobject_cast<QCheckBox*>(bench.Control(11400, kCommandBar))->setChecked(true);
    bench.SetText(11600, VersionQueryRow(), kCommandBar);
    bench.SetText(11601, QStringLiteral("250"), kCommandBar);
    // The row's name, which the log repeats after 发送指令： and by which the sends are counted below.
    bench.SetText(11602, QStringLiteral("版本"), kCommandBar);

    SimulatorProcess& simulator = bench.simulator();
    const QRegularExpression received(QStringLiteral("<- .*\\| query version"));
    const QRegularExpression answered(QStringLiteral("-> .*\\| data answer OW"));
    // Both marks are taken before the timer starts, so only this row's traffic is counted.
    const qsizetype simulatorBefore = simulator.outputSize();
    const qsizetype logBefore = bench.Log().size();
    bench.Click(11800, kCommandBar); // timed
    QVERIFY(!bench.Control(11180, kCommandBar)->isEnabled());
    QVERIFY2(QTest::qWaitFor([&] { return simulator.Count(received, simulatorBefore) >= 3; }, 10000),
             qPrintable(simulator.output().mid(simulatorBefore)));
    // Two answers are enough, since the third query may be counted before its answer has been
    // written.
    QVERIFY(simulator.Count(answered, simulatorBefore) >= 2);
    QVERIFY(bench.Log().indexOf(QStringLiteral("发送指令：版本"), logBefore) >= 0);
    QVERIFY(bench.Log().indexOf(QStringLiteral("数据应答--OW--"), logBefore) >= 0);

    bench.Click(11800, kCommandBar); // stops
    QVERIFY(bench.Control(11180, kCommandBar)->isEnabled());
    // Taken after the timer stops, so the number is final. Rows already sent may still be on their
    // way: the simulator's count first has to reach it, then stay there. At 250 ms a timer still
    // running would add about four in the next second.
    const auto sent = int(bench.Log().mid(logBefore).count(QStringLiteral("发送指令：版本")));
    QTRY_COMPARE_WITH_TIMEOUT(simulator.Count(received, simulatorBefore), sent, 10000); // rows on their way
    QTest::qWait(1000);                                                                 // four periods
    QCOMPARE(simulator.Count(received, simulatorBefore), sent);
    QVERIFY2(bench.boxes().texts().isEmpty(), qPrintable(bench.boxes().texts().join(u'|')));
}

// One session in order: the P packets need the channel opened before them.
void EndToEndTrafficTest::firstLevelPagePacketsAreAnswered() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet"}), qPrintable(bench.failure()));
    qobject_cast<QTabWidget*>(bench.window().control(window_ids::kPageTabs))->setCurrentIndex(1);
    // Each step is a button and the texts its click must bring to the log. Button 1040 comes
    // twice: each P packet uses up one place, so the fillable count goes from 7 to 6.
    const QList<QPair<int, QStringList>> steps{
        {1020, {"开启下行U包通道的应答--开启正常--", "ID=0001   一级终端SF 上行应答 "}},
        {1046, {"开启下行P包通道的应答--开启正常--"}},
        {1040, {"下行P包数据传输可填充包数7"}},
        {1040, {"下行P包数据传输可填充包数6"}},
        {1054, {"关闭下行P包通道的应答--关闭正常-- --传输正常--"}},
        {1045, {"开启下行M包通道的应答--开启正常--"}},
        {1095, {"基本应答--OK--"}},
        {1006, {"基本应答--OK--", "ID=0001   唤醒"}},
    };
    for (const auto& [button, decoded] : steps) {
        QVERIFY(bench.WaitUntilSendable());
        // The mark is taken per step, so the OK of button 1095 cannot satisfy the wait for 1006.
        // Both texts of a step are searched from the same mark, so their order is free.
        const qsizetype before = bench.Log().size();
        bench.Click(button, "CDialog2");
        for (const QString& text : decoded)
            QVERIFY2(bench.WaitForLog(text, 5000, before), qPrintable(bench.Log().mid(before)));
    }
    QVERIFY2(bench.boxes().texts().isEmpty(), qPrintable(bench.boxes().texts().join(u'|')));
}

QTEST_MAIN(EndToEndTrafficTest)
#include "tst_e2e_traffic.moc"

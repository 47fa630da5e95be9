// The console window against the real gateway simulator, over UDP and over its
// pseudo-terminal: the gateway page's queries and a long procedure.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "session/send/SendGate.h"
#include "support/ConsoleWithSimulator.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <utility>

using Link = ConsoleWithSimulator::Link;
using FieldChanges = QList<QPair<int, QString>>;

// Makes Link usable as a test data column, since addColumn and QFETCH work through the meta-type
// system. The macro has to stand outside any namespace, so it cannot move into the unnamed one
// below.
Q_DECLARE_METATYPE(Link)

namespace {

constexpr const char* kGatewayPage = "CDialog1";

// Adds each case twice, once per link, so "version" becomes the rows "udp version" and "serial
// version". The fill callback runs once for each of the two rows and appends the remaining
// columns.
void AddLinkRows(const char* name, const std::function<void(QTestData&)>& fill) {
    for (const auto& [link, linkName] : {std::pair{Link::Udp, "udp"}, std::pair{Link::Serial, "serial"}}) {
        QTestData& row = QTest::newRow(
            qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(linkName), QLatin1String(name))));
        // The link goes in before fill runs because values are matched to columns by position: a
        // _data function using this helper must declare "link" first.
        row << link;
        fill(row);
    }
}

// Looks the label up by its object name. The result is null if no label has that name, and the
// callers dereference it unchecked.
QLabel* StatusField(ConsoleWithSimulator& bench, const char* name) {
    return bench.window().findChild<QLabel*>(QString::fromLatin1(name));
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. Every row builds
// its own bench, so no gateway state carries over between rows.
class EndToEndGatewayTest : public QObject {
    Q_OBJECT
private slots:
    void queriesAreAnsweredAndDecoded_data();
    void queriesAreAnsweredAndDecoded();
    void busyProcedureRefusesThenReleases_data();
    void busyProcedureRefusesThenReleases();
    void refusedSettingDoesNotLeaveTheConsoleBusy_data();
    void refusedSettingDoesNotLeaveTheConsoleBusy();
};

void EndToEndGatewayTest::queriesAreAnsweredAndDecoded_data() {
    QTest::addColumn<Link>("link");
    QTest::addColumn<int>("button");
    QTest::addColumn<FieldChanges>("changes");
    QTest::addColumn<QString>("decoded");

    // The changes are pairs of control id and text, entered on the gateway page before the button
    // is clicked.
    const auto row = [](const char* name, int button, FieldChanges changes, const char* decoded) {
        AddLinkRows(name, [&](QTestData& data) { data << button << changes << QString::fromUtf8(decoded); });
    };
    row("current time", 1031, {}, "  数据应答--OW--");
    row("wireless", 1006, {},
        "  数据应答--OW-- 无线参数-频率:480000KHz F1:480000KHz F2:490000KHz F3:500000KHz 功率等级:7 ");
    row("running information", 1033, {},
        "  数据应答--OW-- 运行信息 群组ID:1001 无线通信加密字:23100 在网终端个数:8 ");
    row("serial number", 1034, {}, "  数据应答--OW-- 产品序列号:-56-47-53-01-2A-2024-615-01-");
    row("version", 1035, {}, "  数据应答--OW-- 版本号:VGW-SIM V1.0.3");
    row("display numbers", 1011, {},
        "  数据应答--OW-- 展示编号:-1-0-0-0-0   -0-0-0-0-0   -0-0-0-0-0   -0-0-");
    row("anomalies", 1038, {}, "  数据应答--OW--终端类别：0 异常总数：1 异常ID：5 ");
    row("lost contacts", 1044, {}, "  数据应答--OW--终端类别：0 失联总数：1 失联ID：7 ");
    // Same button as the row above, but with field 1057 set to 3 the expected total drops from 1
    // to 0.
    row("lost contacts elsewhere", 1044, {{1057, "3"}}, "  数据应答--OW--终端类别：0 失联总数：0 ");
    row("terminal status", 1032, {{1147, "0003"}}, "  数据应答--OW--终端ID：0003 当前状态");
    // This one waits for the end of a procedure instead of a data reply.
    row("own frequency search", 1030, {{1145, "02"}}, "过程结束指示   当前所处频率F1 占用个数");
}

void EndToEndGatewayTest::queriesAreAnsweredAndDecoded() {
    QFETCH(Link, link);
    QFETCH(int, button);
    QFETCH(FieldChanges, changes);
    QFETCH(QString, decoded);

    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    // A procedure time of 300 ms lets the frequency search end well within the 5 s wait for its
    // text.
    QVERIFY2(bench.Connect(link, {"--quiet", "--procedure-ms", "300"}), qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    for (const auto& [id, text] : changes)
        bench.SetText(id, text, kGatewayPage);

    // Marks the end of the log before the click, so that lines from connecting are not taken for
    // the answer.
    const qsizetype before = bench.Log().size();
    bench.Click(button, kGatewayPage);
    QVERIFY2(bench.WaitForLog(decoded, 5000, before), qPrintable(bench.Log().mid(before)));
    // The gate must be ready to send again before its pending kind is compared with 0; the decoded
    // text alone does not show that.
    QVERIFY(bench.WaitUntilSendable());
    const SendGate& gate = SessionOf(bench.window()).sendGate();
    QCOMPARE(bench.OnEngine([&gate] { return gate.pendingKind(); }), 0);
    QVERIFY2(bench.boxes().texts().isEmpty(), qPrintable(bench.boxes().texts().join(u'|')));
}

void EndToEndGatewayTest::busyProcedureRefusesThenReleases_data() {
    QTest::addColumn<Link>("link");
    // The link is the only column, so there is nothing to fill in.
    AddLinkRows("factory reset", [](QTestData&) {});
}

// The simulator stays busy far longer than the console needs to try the second command.
void EndToEndGatewayTest::busyProcedureRefusesThenReleases() {
    QFETCH(Link, link);
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(link, {"--quiet", "--procedure-ms", "3000"}), qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    SendGate& gate = SessionOf(bench.window()).sendGate();
    SimulatorProcess& simulator = bench.simulator();

    bench.Click(1108, kGatewayPage); // factory reset, confirmed with OK
    QCOMPARE(bench.boxes().seen().size(), 1);
    QCOMPARE(bench.boxes().seen().front().title, QStringLiteral("提示信息"));
    QVERIFY(bench.WaitForLog(QStringLiteral("过程进行中指示")));
    QVERIFY(!simulator.WaitFor(QRegularExpression(QStringLiteral("<-.*factory reset"))).isEmpty());
    QVERIFY(bench.OnEngine([&] { return gate.busy(); }));
    QVERIFY(StatusField(bench, "statusBusy")->isVisible());
    QCOMPARE(StatusField(bench, "statusBusy")->text(), QStringLiteral("忙：正在恢复出厂,请稍等！"));

    // The spacing between sends has to be over first, or the second click could be held back by
    // that and not by the running procedure.
    QVERIFY(QTest::qWaitFor([&] { return !bench.OnEngine([&] { return gate.spacing(); }); }));
    // Counting from here to the end of the procedure shows that the refused query was neither sent
    // at once nor kept and sent on release.
    const qsizetype simulatorBefore = simulator.outputSize();
    bench.Click(1035, kGatewayPage); // version query, refused while busy
    QCOMPARE(bench.boxes().seen().size(), 2);
    QCOMPARE(bench.boxes().seen().back().text, QStringLiteral("正在恢复出厂,请稍等！"));
    QCOMPARE(bench.boxes().seen().back().icon, QMessageBox::Warning);

    // The wait of 8 s has to stay longer than the 3 s procedure set at the start.
    QVERIFY(bench.WaitForLog(QStringLiteral("过程结束指示"), 8000));
    QVERIFY(bench.WaitUntilSendable());
    QVERIFY(bench.OnEngine([&] { return gate.busyMessage(); }).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!StatusField(bench, "statusBusy")->isVisible(), 10000); // at a tick
    QCOMPARE(simulator.Count(QRegularExpression(QStringLiteral("query version")), simulatorBefore), 0);

    const qsizetype before = bench.Log().size();
    bench.Click(1035, kGatewayPage);
    QVERIFY(bench.WaitForLog(QStringLiteral("版本号:VGW-SIM V1.0.3"), 5000, before));
    // Still the confirmation and the one refusal: the repeated query raised no further box.
    QCOMPARE(bench.boxes().seen().size(), 2);
}

void EndToEndGatewayTest::refusedSettingDoesNotLeaveTheConsoleBusy_data() {
    QTest::addColumn<Link>("link");
    AddLinkRows("power level A", [](QTestData&) {});
}

// A power level the gateway rejects with --ER-- starts no procedure: the next command goes out.
void EndToEndGatewayTest::refusedSettingDoesNotLeaveTheConsoleBusy() {
    QFETCH(Link, link);
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(link, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());

    bench.SetText(1058, QStringLiteral("A"), kGatewayPage);
    bench.Click(1049, kGatewayPage);
    QVERIFY(bench.WaitForLog(QStringLiteral("--ER--")));
    // Fails here if the rejected setting keeps the gate from sending.
    QVERIFY(bench.WaitUntilSendable());

    const qsizetype before = bench.Log().size();
    bench.Click(1035, kGatewayPage);
    QVERIFY(bench.WaitForLog(QStringLiteral("版本号:VGW-SIM V1.0.3"), 5000, before));
    // No box at all means the version query was not refused as busy either.
    QVERIFY(bench.boxes().seen().isEmpty());
}

QTEST_MAIN(EndToEndGatewayTest)
#include "tst_e2e_gateway.moc"

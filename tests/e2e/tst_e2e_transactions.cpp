// Every command paired with its answer, against the real simulator and its fault options:
// the state in 交互, the display log's lines and marks, the status bar's count.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "session/send/SendGate.h"
#include "session/traffic/TransactionWatch.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/transactions/TransactionTableModel.h"
#include "widgets/transactions/TransactionView.h"

#include "protocol/transactions/TransactionColumns.h"

#include <QCheckBox>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

using Link = ConsoleWithSimulator::Link;
namespace tx = varno::transactions;

namespace {

// Runs the console window against a gateway simulator started with fault options and checks how
// the transaction of each command ends. Each test builds its own bench, so no window or simulator
// state passes from one test to the next. A test connects, waits until the console may send, notes
// the log length, and then clicks a button or sends a raw row. The expected text is searched for
// only from that noted length, so earlier lines cannot satisfy the wait. The final state is then
// read from the transaction table's model and polled, because it need not change in the same
// moment as the log.
constexpr const char* kGatewayPage = "CDialog1";
constexpr const char* kCommandBar = "CDialog5";
constexpr int kQueryVersion = 1035;
constexpr int kReset = 1109;
constexpr int kAddRow = 1129;
constexpr int kHexBox = 11400;
constexpr int kCommand = 11600;
constexpr int kSendRow = 11180;

const TransactionTableModel& Model(ConsoleWithSimulator& bench) {
    return bench.window().transactionView().model();
}

// The state of the latest transaction of command NAME; empty while there is none.
QString StateOf(ConsoleWithSimulator& bench, const QString& name) {
    const auto& rows = Model(bench).rows();
    // Walks from the back, so when a command was sent more than once the row added last decides.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (QString::fromStdString(it->name) == name)
            return QString::fromUtf8(tx::StateName(it->state));
    }
    // The empty string differs from every state name the tests expect, so a polling comparison
    // keeps waiting until the row appears.
    return {};
}

// Gives null when the window has no label of that object name. Callers dereference the result
// directly, so the name must match the widget's.
QLabel* StatusField(ConsoleWithSimulator& bench, const char* name) {
    return bench.window().findChild<QLabel*>(QString::fromLatin1(name));
}

// Sends bytes through the command bar instead of a page button. The row is added first because the
// controls addressed afterwards belong to it, and hex mode is set before the text so that the
// digits are taken as bytes.
void SendRawRow(ConsoleWithSimulator& bench, const QString& hex) {
    bench.Click(kAddRow, kCommandBar);
    qobject_cast<QCheckBox*>(bench.Control(kHexBox, kCommandBar))->setChecked(true);
    bench.SetText(kCommand, hex, kCommandBar);
    bench.Click(kSendRow, kCommandBar);
}

} // namespace

class EndToEndTransactionsTest : public QObject {
    Q_OBJECT
private slots:
    void droppedAnswerShowsLineRowAndCount();
    void queryEndsInStateUnderFault_data();
    void queryEndsInStateUnderFault();
    void busyGatewayAnswersBusy();
    void swappedAnswersFindTheirCommands();
    void countAnswersStopTheResponseTimer_data();
    void countAnswersStopTheResponseTimer();
};

void EndToEndTransactionsTest::droppedAnswerShowsLineRowAndCount() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet", "--drop", "1"}), qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    // Taken before the click. Taken after it, the offset could already lie past the line being
    // waited for.
    const qsizetype from = bench.Log().size();
    bench.Click(kQueryVersion, kGatewayPage);
    // The 2000 ms in the text is the console's own answer limit, while 10000 ms is only how long
    // the test is willing to wait for the line.
    QVERIFY2(bench.WaitForLog(QStringLiteral("无应答：查询版本号（2000 ms）"), 10000, from),
             qPrintable(bench.Log()));
    QTRY_COMPARE(StateOf(bench, QStringLiteral("查询版本号")), QStringLiteral("无应答"));
    QTRY_VERIFY(StatusField(bench, "statusUnanswered")->isVisible());
    QVERIFY(StatusField(bench, "statusUnanswered")->text().startsWith(QStringLiteral("无应答 ")));

    auto* table = bench.window().findChild<QTableView*>(QStringLiteral("transactionTable"));
    QVERIFY(table);
    // With the filter on, every row left in the view has to be an unanswered one, which the loop
    // below checks row by row.
    bench.window().findChild<QCheckBox*>(QStringLiteral("transactionAnomaliesOnly"))->setChecked(true);
    const QAbstractItemModel* shown = table->model();
    bool found = false;
    for (int row = 0; row < shown->rowCount(); ++row) {
        const auto cell = [&](tx::Column c) {
            return shown->index(row, static_cast<int>(c)).data().toString();
        };
        // Compares the first three characters only, the length of 无应答, so the cell may carry more
        // text after the state.
        QCOMPARE(cell(tx::Column::State).left(3), QStringLiteral("无应答"));
        if (cell(tx::Column::Command) == QStringLiteral("查询版本号")) {
            found = true;
            QCOMPARE(cell(tx::Column::Frame), QStringLiteral("59 02 00 04 09 10 47"));
            // Without an answer there is neither a frame to show nor a time to measure, so both
            // cells must stay blank.
            QVERIFY(cell(tx::Column::Answer).isEmpty());
            QVERIFY(cell(tx::Column::Latency).isEmpty());
        }
    }
    // Without this check an empty table would pass, since the loop would have compared nothing.
    QVERIFY(found);
}

// Each row gives the simulator's fault options, the state the transaction must end in and a piece
// of text the log must show.
void EndToEndTransactionsTest::queryEndsInStateUnderFault_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("logged");
    QTest::newRow("answered") << QStringList{} << QStringLiteral("已应答")
                              << QStringLiteral("版本号:VGW-SIM");
    // 2600 ms is 600 ms past the 2000 ms limit, so the answer comes when the command already
    // counts as unanswered, and the state must still move on to 迟到.
    QTest::newRow("delayed past the limit")
        << QStringList{"--delay", "2600"} << QStringLiteral("迟到") << QStringLiteral("（迟到 ");
    // The option names the command by its class and code: 0409 is the pair 04 09 inside the query
    // frame 59 02 00 04 09 10 47.
    QTest::newRow("refused") << QStringList{"--refuse", "0409"} << QStringLiteral("拒绝")
                             << QStringLiteral("--ER--");
    QTest::newRow("refused as a query")
        << QStringList{"--refuse-query"} << QStringLiteral("拒绝") << QStringLiteral("--EQ--");
    // The second copy is marked in the log only. It must not change the state that the first copy
    // settled.
    QTest::newRow("duplicated") << QStringList{"--duplicate", "1"} << QStringLiteral("已应答")
                                << QStringLiteral("（重复）");
}

void EndToEndTransactionsTest::queryEndsInStateUnderFault() {
    QFETCH(QStringList, faults);
    QFETCH(QString, state);
    QFETCH(QString, logged);
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, QStringList{"--quiet"} + faults), qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    const qsizetype from = bench.Log().size();
    bench.Click(kQueryVersion, kGatewayPage);
    QVERIFY2(bench.WaitForLog(logged, 10000, from), qPrintable(bench.Log()));
    // Polls for the final state, so a state that the transaction merely passes through on the way
    // does not fail the test.
    QTRY_COMPARE_WITH_TIMEOUT(StateOf(bench, QStringLiteral("查询版本号")), state, 10000);
}

// A long procedure keeps the gateway busy; a raw query from the command bar (which does not
// wait for the console's own busy state) is answered --BY--.
void EndToEndTransactionsTest::busyGatewayAnswersBusy() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet", "--busy-for", "5"}), qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    bench.Click(kReset, kGatewayPage);
    // The query may go out only once the reset has been accepted. Sent earlier, it could reach a
    // gateway that is not yet busy.
    QTRY_COMPARE(StateOf(bench, QStringLiteral("复位")), QStringLiteral("已应答"));
    const qsizetype from = bench.Log().size();
    // These are the bytes of the version query, the same frame the page's own button produces.
    SendRawRow(bench, QStringLiteral("59 02 00 04 09 10 47"));
    QVERIFY2(bench.WaitForLog(QStringLiteral("--BY--"), 10000, from), qPrintable(bench.Log()));
    // The row has no description: the command table names it.
    QTRY_COMPARE(StateOf(bench, QStringLiteral("查询版本号")), QStringLiteral("忙"));
}

// Each answer is swapped with the frame after it: the version query's data answer comes after
// the reset's in-progress indication, and each still pairs with its own command.
void EndToEndTransactionsTest::swappedAnswersFindTheirCommands() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet", "--reorder", "1", "--procedure-ms", "300"}),
             qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    bench.Click(kQueryVersion, kGatewayPage);
    QVERIFY(bench.WaitUntilSendable());
    bench.Click(kReset, kGatewayPage);
    // Both commands are looked up by name, so an answer credited to the wrong one would leave the
    // other short of 已应答.
    QTRY_COMPARE_WITH_TIMEOUT(StateOf(bench, QStringLiteral("查询版本号")), QStringLiteral("已应答"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(StateOf(bench, QStringLiteral("复位")), QStringLiteral("已应答"), 10000);
}

// The two buttons differ in the heading under which their count is logged, which shows that the
// answer was decoded for the right query.
void EndToEndTransactionsTest::countAnswersStopTheResponseTimer_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("anomaly query") << 1038 << QStringLiteral("异常总数：");
    QTest::newRow("lost-contact query") << 1044 << QStringLiteral("失联总数：");
}

// Answered, so no "超时" follows: the timer stops with the answer.
void EndToEndTransactionsTest::countAnswersStopTheResponseTimer() {
    QFETCH(int, button);
    QFETCH(QString, decoded);
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    const SendGate& gate = SessionOf(bench.window()).sendGate();
    const qsizetype from = bench.Log().size();
    bench.Click(button, kGatewayPage);
    QVERIFY2(bench.WaitForLog(decoded, 10000, from), qPrintable(bench.Log()));
    // Checked once and without polling: the decoded answer is already in the log, so the timer
    // must have stopped by now. The gate belongs to the session, hence the read through OnEngine.
    QVERIFY(!bench.OnEngine([&gate] { return gate.responseTimerActive(); }));
    // Takes the name from the newest tracked transaction, so one body serves both buttons. This
    // relies on the click having opened a transaction and on nothing else being sent after it.
    const QString name = bench.OnEngine([&] {
        return QString::fromStdString(
            SessionOf(bench.window()).transactions().tracker().transactions().back().name);
    });
    QTRY_COMPARE(StateOf(bench, name), QStringLiteral("已应答"));
}

QTEST_MAIN(EndToEndTransactionsTest)
#include "tst_e2e_transactions.moc"

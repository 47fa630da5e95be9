// The terminal overview against the real gateway simulator with many terminals: the
// table agrees with the packet records the decoder kept, the filter, the double click
// into the data view, and both exports.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "protocol/PacketRecords.h"
#include "protocol/overview/TerminalRoster.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogView.h"
#include "widgets/overview/TerminalOverview.h"
#include "widgets/overview/TrafficCharts.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <utility>

using varno::RecordKind;
using varno::overview::TerminalRow;

namespace {

// What the packet records say of each terminal, counted the way the table counts.
struct RecordCounts {
    // Each counter starts at zero, so a default RecordCounts stands for a terminal without
    // records. The last three go by the text and overlap the first three: a heartbeat raises both
    // `u` and `heartbeats`.
    int u = 0, p = 0, m = 0, reports = 0, heartbeats = 0, requests = 0;
};

std::map<int, RecordCounts> CountRecords(const varno::PacketRecords& records) {
    std::map<int, RecordCounts> counts;
    for (const varno::PacketRecord& record : records) {
        RecordCounts& c = counts[record.id];
        const QString text = QString::fromStdString(record.text);
        c.u += record.kind == RecordKind::U ? 1 : 0;
        c.p += record.kind == RecordKind::P ? 1 : 0;
        c.m += record.kind == RecordKind::M ? 1 : 0;
        // A heartbeat must be a U packet and hold the phrase with its surrounding spaces; reports
        // and requests go by the text alone, whatever the kind.
        c.heartbeats += record.kind == RecordKind::U && text.contains(QStringLiteral(" 上行心跳 ")) ? 1 : 0;
        c.reports += text.contains(QStringLiteral("类型=终端常态报告")) ? 1 : 0;
        c.requests += text.contains(QStringLiteral("申请")) ? 1 : 0;
    }
    return counts;
}

// Given to the simulator as its number of terminals and used as the highest ID a row may carry;
// the range 1-400 in the filter test has to follow it.
constexpr int kTerminals = 400;

} // namespace

// Qt Test calls init and cleanup around each test slot, so no test sees traffic left by another.
class EndToEndOverviewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tableAgreesWithTheRecordsUnderLoad();
    void filterByIdRangeAndText();
    void doubleClickShowsTheTerminalsRecords();
    void exportsCsvAndPlot();

private:
    // Found by object name on each call. The view lives in the bench's window, so the pointer is
    // good only until cleanup.
    QTableView* Table() { return m_bench->window().findChild<QTableView*>(QStringLiteral("terminalTable")); }
    TerminalOverview& Overview() { return m_bench->window().terminalOverview(); }
    // Shows the overview tab and lets traffic run for `ms`.
    void RunWithOverviewShown(int ms);

    std::unique_ptr<ConsoleWithSimulator> m_bench;
};

// A failed check here makes Qt Test skip the test slot itself, so the tests may take a connected
// bench for granted.
void EndToEndOverviewTest::init() {
    m_bench = std::make_unique<ConsoleWithSimulator>(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(m_bench->Connect(ConsoleWithSimulator::Link::Udp,
                              {"--rate", "400", "--terminals", QString::number(kTerminals), "--probe", "1"}),
             qPrintable(m_bench->failure()));
    m_bench->window().show();
    // Over UDP the simulator learns where the console is from its first command.
    m_bench->Click(1031, "CDialog1");
}

void EndToEndOverviewTest::cleanup() {
    m_bench.reset();
}

void EndToEndOverviewTest::RunWithOverviewShown(int ms) {
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
    // grandparent. The overview has to stay a direct page for the cast to succeed.
    auto* tabs = Overview().parentWidget()->parentWidget();
    qobject_cast<QTabWidget*>(tabs)->setCurrentWidget(&Overview());
    // qWait keeps the event loop turning, so timers and queued signals are served; a plain sleep
    // would stall the window.
    QTest::qWait(ms);
}

void EndToEndOverviewTest::tableAgreesWithTheRecordsUnderLoad() {
    RunWithOverviewShown(3000);
    QVERIFY2(QTest::qWaitFor([this] { return Overview().roster().rows().size() >= 200; }, 20000),
             qPrintable(QString::number(Overview().roster().rows().size())));

    // The roster and the records change together in the receive path: both are taken in one
    // call on the engine, so no frame lands between the two.
    auto [records, roster] = m_bench->OnEngine([this] {
        return std::pair{CountRecords(SessionOf(m_bench->window()).packetRecords().Copy()),
                         SessionOf(m_bench->window()).terminalRoster().Copy()};
    });
    const auto& rows = roster.rows();
    for (const TerminalRow& row : rows) {
        QVERIFY2(row.id >= 1 && row.id <= kTerminals, qPrintable(QString::number(row.id)));
        const auto found = records.find(row.id);
        // A row without any record is held against zeros, so a count that no record backs fails
        // the test.
        const RecordCounts expected = found == records.end() ? RecordCounts{} : found->second;
        const QString where = QStringLiteral("terminal %1").arg(row.id);
        QCOMPARE(row.uPackets, expected.u);
        QCOMPARE(row.pPackets, expected.p);
        QCOMPARE(row.mPackets, expected.m);
        QCOMPARE(row.heartbeats, expected.heartbeats);
        QCOMPARE(row.normalReports, expected.reports);
        QVERIFY2(row.requests == expected.requests, qPrintable(where));
    }

    // The table follows on its timer: one row per terminal, ID in decimal in column 0.
    QVERIFY(QTest::qWaitFor(
        [this] { return Table()->model()->rowCount() == int(Overview().roster().rows().size()); }, 2000));
    // A set drops duplicates: 200 rows with one ID shown twice give 199 entries, and the size
    // check below fails.
    QSet<int> shownIds;
    for (int r = 0; r < Table()->model()->rowCount(); ++r)
        shownIds.insert(Table()->model()->index(r, 0).data().toString().toInt());
    QCOMPARE(shownIds.size(), Table()->model()->rowCount());
    // The front row comes from the earlier copy; the table may have gained terminals since, but
    // must not have lost this one.
    QVERIFY(shownIds.contains(rows.front().id));
}

void EndToEndOverviewTest::filterByIdRangeAndText() {
    RunWithOverviewShown(2500);
    auto* filter = Overview().findChild<QLineEdit*>(QStringLiteral("terminalFilter"));
    QVERIFY(filter);
    // The row count is read straight after setText with no wait, so the filter has to act at once
    // when the text changes.
    filter->setText(QStringLiteral("2-30"));
    const QAbstractItemModel* shown = Table()->model();
    // Without this check an empty result would let the loop pass with nothing tested.
    QVERIFY(shown->rowCount() > 0);
    for (int r = 0; r < shown->rowCount(); ++r) {
        const int id = shown->index(r, 0).data().toInt();
        QVERIFY2(id >= 2 && id <= 30, qPrintable(QString::number(id)));
    }
    // Every terminal of the simulator reports the same kind each round; a word narrows
    // the rows to those whose last text holds it.
    filter->setText(QStringLiteral("1-400 常态报告"));
    QVERIFY(shown->rowCount() > 0);
    // Counted from the end, so the last text must remain the table's final column.
    const int lastText = shown->columnCount() - 1;
    for (int r = 0; r < shown->rowCount(); ++r)
        QVERIFY(shown->index(r, lastText).data().toString().contains(QStringLiteral("常态报告")));
    filter->setText(QStringLiteral("3000-4000"));
    QCOMPARE(shown->rowCount(), 0);
    filter->clear();
    QCOMPARE(shown->rowCount(), int(Overview().roster().rows().size()));
}

void EndToEndOverviewTest::doubleClickShowsTheTerminalsRecords() {
    RunWithOverviewShown(2500);
    QVERIFY(QTest::qWaitFor([this] { return !Overview().roster().rows().empty(); }, 20000));
    QCOMPARE(m_bench->simulator().Interrupt(), 0); // a still picture to compare against
    // Lets what was sent before the interrupt come in; Refresh then brings the table up to it
    // before any row is read.
    QTest::qWait(200);
    Overview().Refresh();
    Table()->sortByColumn(0, Qt::AscendingOrder);
    const QModelIndex first = Table()->model()->index(0, 0);
    const int id = first.data().toInt();
    QSignalSpy asked(&Overview(), &TerminalOverview::terminalRecordsRequested);
    const QPoint centre = Table()->visualRect(first).center();
    // The view acts on a double click only if the last press fell on the same index, so a single
    // click goes first. Both go to the viewport, whose coordinates visualRect uses.
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, centre);
    // One request in all: the single click must not ask for records too.
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toInt(), id);

    DisplayLog& log = m_bench->window().displayLog();
    QVERIFY(log.IsFiltered());
    QVERIFY(log.view()->isVisible());
    const QString text = log.view()->ShownText();
    // Zero-padded to four digits, as the log writes it: ID 7 becomes ID=0007.
    const QString own = QStringLiteral("ID=%1").arg(id, 4, 10, QLatin1Char('0'));
    QVERIFY2(text.contains(own), qPrintable(text.left(2000)));
    const QRegularExpression anyId(QStringLiteral(R"(ID=(\d{4}))"));
    // Every ID in the shown text has to be the chosen one; the contains check above makes sure
    // there is at least one.
    for (const QRegularExpressionMatch& match : anyId.globalMatch(text))
        QCOMPARE(match.captured(0), own);
}

void EndToEndOverviewTest::exportsCsvAndPlot() {
    RunWithOverviewShown(2500);
    Overview().Refresh();
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("terminals.csv"));
    QVERIFY(Overview().ExportCsv(csvPath));
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                             "ID,"));
    // One CRLF for the header and one for each row: 400 rows need at least 401.
    QVERIFY(bytes.count("\r\n") >= Table()->model()->rowCount() + 1);

    const QString pngPath = dir.filePath(QStringLiteral("traffic.png"));
    QVERIFY(Overview().ExportPlot(pngPath, TrafficCharts::kDefaultPictureSize));
    const QImage plot(pngPath);
    // An image that failed to load has size 0 by 0, so this also proves that the file is a
    // readable picture.
    QCOMPARE(plot.size(), QSize(1600, 900));
    QVERIFY(!Overview().ExportCsv(dir.filePath(QStringLiteral("missing/folder/x.csv"))));
}

QTEST_MAIN(EndToEndOverviewTest)
#include "tst_e2e_overview.moc"

// The terminal overview's table under the pointer: the order holds while the operator
// aims at a row, values go on changing, and sorting resumes once the pointer leaves.
#include "client/ConsoleClient.h"
#include "protocol/UplinkFrames.h"
#include "protocol/overview/RosterColumns.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "session/transcript/CodePage.h"
#include "session/transcript/Transcript.h"
#include "widgets/overview/TerminalOverview.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QEnterEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using varno::overview::Column;

// Feeds heartbeat frames into the client's terminal roster and checks how the overview's table
// orders its rows. A change reaches the table when Refresh() is called; the order then stays put
// while the pointer is over the table or a row is selected, and catches up as soon as that ends.
// The client and its roster serve all tests, so init() empties the roster and builds a new
// overview with terminals 1 to 3 for each. The pointer is simulated by events sent to the table,
// without moving a real one.
class OverviewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void orderHoldsUnderThePointerAndResumesWhenItLeaves();
    void orderHoldsWhileARowIsSelected();
    void idColumnStaysInViewWhenScrolledSideways();

private:
    void Heartbeats(int id, int count);
    QList<int> Ids() const;
    QString Cell(int row, Column column) const;
    void Enter();
    void Leave();

    varno::client::ConsoleClient m_client{Engine::Threading::Caller, [] {
                                              return std::make_unique<varno::Transcript>(
                                                  &varno::ToLegacyCodePage, varno::LineStore{},
                                                  QStringLiteral("log"));
                                          }};
    // Taken from m_client, so it must stay declared after it: members are initialised in order of
    // declaration.
    varno::Guarded<varno::overview::TerminalRoster>& m_roster = m_client.engine().session().terminalRoster();
    TerminalOverview* m_overview = nullptr;
    QTableView* m_table = nullptr;
};

void OverviewTest::init() {
    // The roster outlives a single test, and counts left in it would upset the starting order.
    m_roster.Write([](varno::overview::TerminalRoster& roster) { roster = {}; });
    m_overview = new TerminalOverview(m_client);
    m_overview->resize(1100, 700);
    m_overview->show();
    m_table = m_overview->findChild<QTableView*>(QStringLiteral("terminalTable"));
    // Terminal 1 gets one heartbeat, 2 gets two and 3 gets three, so the descending sort starts as
    // 3, 2, 1.
    for (int id = 1; id <= 3; ++id)
        Heartbeats(id, id);
    m_overview->Refresh();
    m_table->sortByColumn(static_cast<int>(Column::Heartbeats), Qt::DescendingOrder);
    QCOMPARE(Ids(), (QList<int>{3, 2, 1}));
}

// Deleted by hand because the overview has no parent, and before the client it was built on goes.
void OverviewTest::cleanup() {
    delete m_overview;
}

// Passes the same decoded frame to the roster count times, each raising the terminal's heartbeat
// count by one. Nothing shows in the table before the next Refresh().
void OverviewTest::Heartbeats(int id, int count) {
    varno::Bytes frame = varno::test::Frame(0x06, {{17, {0x01}}});
    // The ID goes into a single byte, so the helper is good for IDs up to 255.
    frame[10] = static_cast<std::uint8_t>(id);
    for (int i = 0; i < count; ++i)
        m_roster.Write([&](varno::overview::TerminalRoster& roster) {
            roster.OnFrameReceived(varno::DecodeUplinkFrame(frame, {}), QDateTime::currentMSecsSinceEpoch());
        });
}

// Reads the table's own model from the top down, so the result is the order as sorted and not the
// order of arrival.
QList<int> OverviewTest::Ids() const {
    QList<int> ids;
    for (int row = 0; row < m_table->model()->rowCount(); ++row)
        ids << Cell(row, Column::Id).toInt();
    return ids;
}

QString OverviewTest::Cell(int row, Column column) const {
    return m_table->model()->index(row, static_cast<int>(column)).data().toString();
}

// sendEvent() delivers before it returns, so the table knows of the pointer by the next line of
// the test.
void OverviewTest::Enter() {
    const QPointF at(10, 10);
    QEnterEvent enter(at, at, m_table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_table->viewport(), &enter);
}

void OverviewTest::Leave() {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_table->viewport(), &leave);
}

void OverviewTest::orderHoldsUnderThePointerAndResumesWhenItLeaves() {
    Enter();
    // Terminal 1 now has 1 + 5 = 6 heartbeats and would go to the top if sorting were not held
    // back.
    Heartbeats(1, 5);
    m_overview->Refresh();
    QCOMPARE(Ids(), (QList<int>{3, 2, 1}));
    QCOMPARE(Cell(2, Column::Heartbeats), QStringLiteral("6")); // the value moved, the row did not

    QSignalSpy asked(m_overview, &TerminalOverview::terminalRecordsRequested);
    const QPoint top = m_table->visualRect(m_table->model()->index(0, 0)).center();
    QTest::mouseClick(m_table->viewport(), Qt::LeftButton, {}, top);
    QTest::mouseDClick(m_table->viewport(), Qt::LeftButton, {}, top);
    // The single click selects without asking for records; the double click asks once, for
    // terminal 3 in the top row.
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toInt(), 3);
    // A selected row holds the order too, so it has to go before the pointer leaves, or the check
    // below would fail.
    m_table->clearSelection();

    Leave();
    // With 6, 3 and 2 heartbeats the order is 1, 3, 2. Leaving is enough to sort; no Refresh() is
    // needed.
    QCOMPARE(Ids(), (QList<int>{1, 3, 2}));
    Enter(); // a header click sorts at once, pointer or not
    // Terminal 2 rises to 2 + 9 = 11, yet its row stays last while the pointer is inside.
    Heartbeats(2, 9);
    m_overview->Refresh();
    QCOMPARE(Ids(), (QList<int>{1, 3, 2}));
    QHeaderView* header = m_table->horizontalHeader();
    const int column = static_cast<int>(Column::Heartbeats);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2));
    // The column was sorted descending, so this click makes it ascending: 3, 6 and 11 heartbeats
    // belong to terminals 3, 1 and 2.
    QCOMPARE(Ids(), (QList<int>{3, 1, 2})); // the second click on a column turns the order round
}

void OverviewTest::orderHoldsWhileARowIsSelected() {
    // Row 2 is terminal 1, the very one about to overtake the others.
    m_table->selectRow(2);
    Heartbeats(1, 5);
    m_overview->Refresh();
    QCOMPARE(Ids(), (QList<int>{3, 2, 1}));
    m_table->clearSelection();
    // Dropping the selection sorts at once, again without a Refresh().
    QCOMPARE(Ids(), (QList<int>{1, 3, 2}));
}

void OverviewTest::idColumnStaysInViewWhenScrolledSideways() {
    m_overview->resize(500, 400);
    // Lets the new size reach the layout and the scroll bar before its range is read.
    QApplication::processEvents();
    QScrollBar* sideways = m_table->horizontalScrollBar();
    QVERIFY(sideways->maximum() > 0);
    sideways->setValue(sideways->maximum());
    QVERIFY(m_table->columnViewportPosition(0) < 0); // the table's own column has gone left
    // The ID column that stays in view is a second table laid over the left edge of the first,
    // found by its object name.
    auto* ids = m_table->findChild<QTableView*>(QStringLiteral("terminalIdColumn"));
    QVERIFY(ids && ids->isVisible());
    QCOMPARE(ids->geometry().left(), m_table->frameWidth());
    QCOMPARE(ids->width(), m_table->columnWidth(0));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(ids->model()->index(row, 0).data().toString(), Cell(row, Column::Id));
    QVERIFY(ids->isColumnHidden(1) && !ids->isColumnHidden(0));

    // Same rows at the same height: selection, scrolling and double clicks are the table's.
    QCOMPARE(ids->visualRect(ids->model()->index(1, 0)).top(),
             m_table->visualRect(m_table->model()->index(1, 0)).top());
    QSignalSpy asked(m_overview, &TerminalOverview::terminalRecordsRequested);
    const QPoint second = ids->visualRect(ids->model()->index(1, 0)).center();
    QTest::mouseClick(ids->viewport(), Qt::LeftButton, {}, second);
    // Clicking the overlay must select in the main table, so the check reads that table's
    // selection model.
    QCOMPARE(m_table->selectionModel()->selectedRows().value(0).row(), 1);
    QTest::mouseDClick(ids->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(asked.count(), 1);
    // Row 1 is terminal 2; comparing with Ids() ties the request to the row the main table shows
    // there.
    QCOMPARE(asked.at(0).at(0).toInt(), Ids().at(1));
    m_table->clearSelection();
}

QTEST_MAIN(OverviewTest)
#include "tst_overview.moc"

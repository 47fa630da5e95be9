// The 交互 table's model taking a batch of changes: new rows at the end, known ones replaced,
// the oldest beyond the bound removed in one go (a full table pays the view once, not per row).
#include "widgets/transactions/TransactionTableModel.h"

#include <QSignalSpy>
#include <QTest>

namespace tx = varno::transactions;

namespace {

// The answer text marks which version of a row the model kept when one id is applied twice.
tx::Transaction Row(std::uint64_t id, const char* answer = "") {
    tx::Transaction t;
    t.id = id;
    t.answer = answer;
    return t;
}

std::vector<std::uint64_t> Ids(const TransactionTableModel& model) {
    std::vector<std::uint64_t> ids;
    for (const tx::Transaction& t : model.rows())
        ids.push_back(t.id);
    return ids;
}

} // namespace

class TestTransactionTable : public QObject {
    Q_OBJECT

private slots:
    void newRowsBeyondTheBoundPushTheOldestOutInOneRemoval() {
        TransactionTableModel model(3);
        // Applied before the spies are attached, so they count only the second batch.
        model.Apply({Row(1), Row(2)});
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.Apply({Row(3), Row(4), Row(5)});
        QCOMPARE(Ids(model), (std::vector<std::uint64_t>{3, 4, 5}));
        // Two held and three new rows are two over the bound of 3. Rows 1 and 2 must go in one
        // removal, so the signal comes once, not twice.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 1);
    }

    void aBatchLongerThanTheBoundKeepsItsLatest() {
        TransactionTableModel model(2);
        model.Apply({Row(1)});
        // The batch alone exceeds the bound of 2, so both the held row 1 and the batch's own row 2
        // have to give way.
        model.Apply({Row(2), Row(3), Row(4)});
        QCOMPARE(Ids(model), (std::vector<std::uint64_t>{3, 4}));
    }

    void aChangeReplacesItsRowEvenWithinTheSameBatch() {
        TransactionTableModel model(10);
        model.Apply({Row(1), Row(2)});
        // Row 1 is already held, row 3 is added and then replaced within the batch, and the change
        // with id 0 must leave no row.
        model.Apply({Row(1, "OW"), Row(3), Row(3, "OK"), Row(0, "gone")});
        QCOMPARE(Ids(model), (std::vector<std::uint64_t>{1, 2, 3}));
        QCOMPARE(model.rows()[0].answer, std::string("OW"));
        QCOMPARE(model.rows()[2].answer, std::string("OK"));
    }

    void clearEmptiesTheTable() {
        TransactionTableModel model(10);
        model.Apply({Row(1), Row(2)});
        model.Clear();
        QCOMPARE(model.rowCount(), 0);
        // The model has to take rows again after a clear, with nothing of the old ones left.
        model.Apply({Row(7)});
        QCOMPARE(Ids(model), (std::vector<std::uint64_t>{7}));
    }
};

QTEST_MAIN(TestTransactionTable)
#include "tst_transactiontable.moc"

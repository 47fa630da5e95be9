/*
 * Holds a bounded run of transactions as table rows and turns each batch into few view
 * notifications. Apply makes replacements in place at once, while additions are gathered as
 * pointers into the batch and inserted together after the oldest rows have made room. Rows are
 * found by subtracting ids, not by searching, which rests on the kept ids being consecutive.
 */
#include "widgets/transactions/TransactionTableModel.h"

#include "protocol/transactions/TransactionColumns.h"

#include <QBrush>
#include <QColor>

using varno::transactions::Column;

TransactionTableModel::TransactionTableModel(std::size_t keep, QObject* parent)
    : QAbstractTableModel(parent), m_keep(keep) {}

void TransactionTableModel::Apply(const std::vector<varno::transactions::Transaction>& batch) {
    std::vector<const varno::transactions::Transaction*> added;
    for (const varno::transactions::Transaction& transaction : batch) {
        const varno::transactions::Transaction* last =
            !added.empty() ? added.back() : (m_rows.empty() ? nullptr : &m_rows.back());
        if (!last || transaction.id > last->id) {
            added.push_back(&transaction);
            continue;
        }
        if (!added.empty() && transaction.id >= added.front()->id) { // changed again before it was shown
            // With 201, 202 and 203 gathered, a second report of 202 gives offset 1 and swaps the
            // pointer, so the row is inserted once, with its latest state.
            const std::size_t at = transaction.id - added.front()->id;
            if (at < added.size() && added[at]->id == transaction.id)
                added[at] = &transaction;
            continue;
        }
        if (m_rows.empty() || transaction.id < m_rows.front().id)
            continue; // no longer kept
        // With id 101 in the first row, id 105 is row 4. The change is signalled before the
        // removal below, while this row number still holds.
        const auto row = static_cast<int>(transaction.id - m_rows.front().id);
        m_rows[static_cast<std::size_t>(row)] = transaction;
        emit dataChanged(index(row, 0), index(row, varno::transactions::kColumns - 1));
    }
    // A batch larger than the bound keeps its newest m_keep entries, so the overflow below cannot
    // exceed the rows present.
    if (added.size() > m_keep)
        added.erase(added.begin(), added.end() - static_cast<std::ptrdiff_t>(m_keep));
    const std::size_t overflow =
        m_rows.size() + added.size() > m_keep ? m_rows.size() + added.size() - m_keep : 0;
    // With a bound of 100, 98 rows and 5 additions, rows 0 to 2 go. Qt takes the last row
    // inclusively, hence the minus one.
    if (overflow > 0) {
        beginRemoveRows({}, 0, static_cast<int>(overflow) - 1);
        m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(overflow));
        endRemoveRows();
    }
    if (added.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    for (const varno::transactions::Transaction* transaction : added)
        m_rows.push_back(*transaction);
    endInsertRows();
}

void TransactionTableModel::Clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int TransactionTableModel::rowCount(const QModelIndex& parent) const {
    // A table's rows have no children; a count for a valid parent would make it look like a tree.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TransactionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : varno::transactions::kColumns;
}

QVariant TransactionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const varno::transactions::Transaction& t = RowAt(index.row());
    if (role == Qt::DisplayRole)
        return QString::fromStdString(varno::transactions::CellText(t, static_cast<Column>(index.column())));
    if (role == Qt::ForegroundRole && varno::transactions::IsAnomaly(t.state))
        return QBrush(QColor(0xB0, 0x20, 0x20));
    return {};
}

QVariant TransactionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return QString::fromUtf8(varno::transactions::ColumnTitle(static_cast<Column>(section)));
}

#include "widgets/transactions/TransactionTableModel.h"

#include "protocol/transactions/TransactionColumns.h"

#include <QBrush>
#include <QColor>

using varno::transactions::Column;

TransactionTableModel::TransactionTableModel(std::size_t keep, QObject* parent)
    : QAbstractTableModel(parent), m_keep(keep) {}

void TransactionTableModel::Apply(const varno::transactions::Transaction& transaction) {
    if (!m_rows.empty() && transaction.id <= m_rows.back().id) {
        if (transaction.id < m_rows.front().id)
            return; // no longer kept
        const auto row = static_cast<int>(transaction.id - m_rows.front().id);
        m_rows[static_cast<std::size_t>(row)] = transaction;
        emit dataChanged(index(row, 0), index(row, varno::transactions::kColumns - 1));
        return;
    }
    if (m_rows.size() >= m_keep) {
        beginRemoveRows({}, 0, 0);
        m_rows.pop_front();
        endRemoveRows();
    }
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.push_back(transaction);
    endInsertRows();
}

void TransactionTableModel::Clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int TransactionTableModel::rowCount(const QModelIndex& parent) const {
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

#pragma once

#include "protocol/transactions/Transaction.h"

#include <QAbstractTableModel>

#include <deque>

// The 交互 table's rows: the view's own copy of the session's transactions, changed one by
// one as the session reports them, the latest 100 000 kept.
class TransactionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TransactionTableModel(std::size_t keep, QObject* parent = nullptr);

    // A new transaction is added at the end; a known one replaces its row.
    void Apply(const varno::transactions::Transaction& transaction);
    void Clear();
    const varno::transactions::Transaction& RowAt(int row) const {
        return m_rows[static_cast<std::size_t>(row)];
    }
    const std::deque<varno::transactions::Transaction>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::size_t m_keep;
    std::deque<varno::transactions::Transaction> m_rows;
};

#pragma once

#include "protocol/transactions/Transaction.h"

#include <QAbstractTableModel>

#include <deque>
#include <vector>

// The 交互 table's rows: the view's own copy of the session's transactions, changed one by
// one as the session reports them, the latest 100 000 kept.
class TransactionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TransactionTableModel(std::size_t keep, QObject* parent = nullptr);

    // New transactions are added at the end, known ones replace their rows. The oldest rows
    // beyond the bound go in one removal: row by row, a full table costs the view each time.
    void Apply(const std::vector<varno::transactions::Transaction>& batch);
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

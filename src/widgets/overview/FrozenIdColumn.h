#pragma once

#include <QTableView>

// The overview table's first column (ID) laid over the table, so it stays in view while the
// table scrolls sideways. It shares the table's model, selection and vertical scrolling;
// double clicks and sorting by it go to the table.
class FrozenIdColumn : public QTableView {
    Q_OBJECT
public:
    explicit FrozenIdColumn(QTableView* table);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QTableView* m_table;
};

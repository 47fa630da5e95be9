#pragma once

#include "protocol/transactions/Transaction.h"
#include "widgets/FolderMemory.h"

#include <QTimer>
#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;
class TransactionTableModel;

// "交互": every command sent with what answered it and how fast, the answers no command asked
// for, and per-command figures. Rows come from the session's reports; the figures follow on
// a timer while the tab is shown.
class TransactionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStatsRefreshMs = 1000;
    // Changes reach the table in batches: a burst of answers costs one update, not one each.
    static constexpr int kApplyMs = 100;

    // folders: where the export dialog starts; without, it remembers for itself.
    explicit TransactionView(FolderMemory* folders = nullptr, QWidget* parent = nullptr);

    void Apply(const varno::transactions::Transaction& transaction);
    // The changes held back for the next batch, now.
    void Flush();
    // Every row and what waits for the next batch go (a replay starting over).
    void Clear();
    // Figures up to date now instead of at the next tick.
    void RefreshStats();
    // The rows as shown (filtered) as CSV; false when the file cannot be written.
    bool ExportCsv(const QString& path);
    const TransactionTableModel& model() const { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildToolBar();
    void BuildTables();
    void OnExportCsvClicked();

    TransactionTableModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QTableView* m_table = nullptr;
    QTableWidget* m_stats = nullptr;
    QCheckBox* m_anomaliesOnly = nullptr;
    QLabel* m_summary = nullptr;
    QTimer m_refresh;
    QTimer m_apply;
    std::vector<varno::transactions::Transaction> m_pending;
    bool m_statsStale = false;
    FolderMemory m_ownFolders; // without the window's
    FolderMemory* m_folders;   // where the export dialog starts
};

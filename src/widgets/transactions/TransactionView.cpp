/*
 * Shows transactions in a filterable table with summary figures and a CSV export. A reported
 * change waits in m_pending until the one-shot timer or a direct Flush hands the batch to the
 * model, from which the filter proxy feeds the table. Flushing marks the figures stale, and a
 * second, repeating timer recomputes them only while the widget is visible. Refreshing and
 * exporting flush first, so both work on every change reported so far.
 */
#include "widgets/transactions/TransactionView.h"

#include "protocol/transactions/TransactionColumns.h"
#include "protocol/transactions/TransactionStats.h"
#include "protocol/transactions/TransactionTracker.h"
#include "widgets/FolderMemory.h"
#include "widgets/MessageBoxes.h"
#include "widgets/transactions/TransactionTableModel.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

namespace tx = varno::transactions;

// 只看异常: everything but the commands answered in time and those still waiting.
class AnomalyFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetAnomaliesOnly(bool only) {
        m_only = only;
        invalidateFilter();
    }

protected:
    // The row counts in the source model, not in the filtered view, so it goes straight to RowAt.
    // The cast needs the source to be a TransactionTableModel, as the view's constructor sets it.
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        const auto& model = static_cast<const TransactionTableModel&>(*sourceModel());
        return !m_only || tx::IsAnomaly(model.RowAt(row).state);
    }

private:
    bool m_only = false;
};

constexpr int kColumnWidths[] = {90, 110, 150, 210, 60};
const char* const kStatsTitles[] = {"命令", "次数", "应答", "p50(ms)", "p95(ms)", "最大(ms)"};

QString Ms(const std::optional<std::int64_t>& ms) {
    return ms ? QString::number(*ms) : QStringLiteral("-");
}

QString SummaryText(const tx::AnswerSummary& s) {
    return QStringLiteral("已应答 %1  无应答 %2  迟到 %3  p50 %4 ms  p95 %5 ms")
        .arg(s.answered)
        .arg(s.unanswered)
        .arg(s.late)
        .arg(Ms(s.latency.p50), Ms(s.latency.p95));
}

} // namespace

// The order matters: the model and proxy must exist before BuildTables gives the proxy to the
// table, and BuildToolBar must have made the check box before its signal is connected.
TransactionView::TransactionView(FolderMemory* folders, QWidget* parent)
    : QWidget(parent), m_folders(folders ? folders : &m_ownFolders) {
    setObjectName(QStringLiteral("transactionView"));
    m_model = new TransactionTableModel(tx::TransactionTracker::kKeep, this);
    auto* filter = new AnomalyFilter(this);
    filter->setSourceModel(m_model);
    m_proxy = filter;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(BuildToolBar());
    BuildTables();
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(m_stats);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    connect(m_anomaliesOnly, &QCheckBox::toggled, this,
            [filter](bool only) { filter->SetAnomaliesOnly(only); });
    m_refresh.setInterval(kStatsRefreshMs);
    // A change that arrives while the widget is hidden leaves the stale flag set; showEvent then
    // refreshes at once instead of waiting up to a second for this tick.
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        if (isVisible() && m_statsStale)
            RefreshStats();
    });
    m_refresh.start();
    m_apply.setSingleShot(true);
    m_apply.setInterval(kApplyMs);
    connect(&m_apply, &QTimer::timeout, this, &TransactionView::Flush);
}

QWidget* TransactionView::BuildToolBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_anomaliesOnly = new QCheckBox(QStringLiteral("只看异常"), bar);
    m_anomaliesOnly->setObjectName(QStringLiteral("transactionAnomaliesOnly"));
    m_summary = new QLabel(SummaryText({}), bar);
    m_summary->setObjectName(QStringLiteral("transactionSummary"));
    auto* csv = new QPushButton(QStringLiteral("导出CSV"), bar);
    csv->setObjectName(QStringLiteral("transactionExportCsv"));
    row->addWidget(m_anomaliesOnly);
    row->addWidget(m_summary, 1);
    row->addWidget(csv);
    connect(csv, &QPushButton::clicked, this, &TransactionView::OnExportCsvClicked);
    return bar;
}

void TransactionView::BuildTables() {
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("transactionTable"));
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The header has sections only once the model is set, so the widths come after setModel. They
    // cover the first five columns; the last column of the table stretches over the remaining
    // space.
    for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
        m_table->horizontalHeader()->resizeSection(column, kColumnWidths[column]);

    m_stats = new QTableWidget(0, static_cast<int>(std::size(kStatsTitles)), this);
    m_stats->setObjectName(QStringLiteral("transactionStats"));
    QStringList titles;
    for (const char* title : kStatsTitles)
        titles << QString::fromUtf8(title);
    m_stats->setHorizontalHeaderLabels(titles);
    m_stats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stats->verticalHeader()->hide();
    m_stats->verticalHeader()->setDefaultSectionSize(20);
    m_stats->horizontalHeader()->setStretchLastSection(true);
    m_stats->horizontalHeader()->resizeSection(0, 160);
}

void TransactionView::Apply(const tx::Transaction& transaction) {
    m_pending.push_back(transaction);
    // A running timer is left alone. Restarting it at each change would put the flush off again
    // and again under a steady stream; this way the first change waits about kApplyMs.
    if (!m_apply.isActive())
        m_apply.start();
}

// Stopping the timer and dropping the pending changes keeps rows from before the clear from coming
// back with the next flush. The figures are only marked stale, so they follow at the next visible
// tick or when the widget is shown.
void TransactionView::Clear() {
    m_apply.stop();
    m_pending.clear();
    m_model->Clear();
    m_statsStale = true;
}

void TransactionView::Flush() {
    m_apply.stop();
    if (m_pending.empty())
        return;
    m_model->Apply(m_pending);
    m_pending.clear();
    m_statsStale = true;
    if (m_table->isVisible())
        m_table->scrollToBottom();
}

void TransactionView::RefreshStats() {
    // Flush comes before the flag is cleared because it sets the flag itself when changes were
    // waiting. The other way round, such a refresh would be followed by a needless second one.
    Flush();
    m_statsStale = false;
    m_summary->setText(SummaryText(tx::Summarize(m_model->rows())));
    const std::vector<tx::CommandStats> stats = tx::StatsByCommand(m_model->rows());
    m_stats->setRowCount(static_cast<int>(stats.size()));
    for (int row = 0; row < static_cast<int>(stats.size()); ++row) {
        const tx::CommandStats& s = stats[static_cast<std::size_t>(row)];
        const QString cells[] = {QString::fromStdString(s.name),
                                 QString::number(s.count),
                                 QString::number(s.answered),
                                 Ms(s.latency.p50),
                                 Ms(s.latency.p95),
                                 Ms(s.latency.max)};
        for (int column = 0; column < static_cast<int>(std::size(cells)); ++column) {
            QTableWidgetItem* item = m_stats->item(row, column);
            // Items are made once per cell and reused, so a refresh only changes texts. Rows
            // beyond the new count have already gone with their items in setRowCount.
            if (!item)
                m_stats->setItem(row, column, item = new QTableWidgetItem);
            item->setText(cells[column]);
        }
    }
}

bool TransactionView::ExportCsv(const QString& path) {
    Flush();
    // The pointers refer into the model's rows and hold because nothing changes the model before
    // the text is built. Going through the proxy gives the filtered rows in the order shown.
    std::vector<const tx::Transaction*> rows;
    rows.reserve(static_cast<std::size_t>(m_proxy->rowCount()));
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        rows.push_back(&m_model->RowAt(m_proxy->mapToSource(m_proxy->index(row, 0)).row()));
    const std::string csv = tx::TransactionsCsv(rows);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(csv.data(), static_cast<qint64>(csv.size()));
    // QSaveFile replaces the target only on commit, and commit also fails after a failed write. So
    // the result of write need not be tested, and an existing file survives a failure.
    return file.commit();
}

void TransactionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    RefreshStats();
}

void TransactionView::OnExportCsvClicked() {
    // The overview's exports and this one share their folder.
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("导出CSV"),
                                     QDir(m_folders->Get(QStringLiteral("export"), QDir::currentPath()))
                                         .filePath(QStringLiteral("transactions.csv")),
                                     QStringLiteral("CSV (*.csv)"));
    m_folders->RememberFile(QStringLiteral("export"), path);
    // A cancelled dialog gives an empty path: nothing is written and no message appears.
    if (!path.isEmpty() && !ExportCsv(path))
        varno::ShowPrompt(this, QStringLiteral("无法写入 %1").arg(path));
}

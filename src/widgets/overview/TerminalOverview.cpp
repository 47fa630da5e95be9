/*
 * Shows a copy of the session's roster as a filtered, sorted table with a summary line and traffic
 * plots. The timer, a show event or a changed setting leads to Refresh, which copies the guarded
 * roster into m_roster and then has the model, the summary and the visible charts read that copy
 * at one common time. Changes to the session's roster are sent as commands through the client, not
 * made on the copy. Rows on screen are proxy rows, so they are mapped back to the model before a
 * terminal is read from them.
 */
#include "widgets/overview/TerminalOverview.h"

#include "client/ConsoleClient.h"
#include "session/NumberSettings.h"
#include "widgets/overview/AlarmList.h"

#include "protocol/overview/RosterColumns.h"
#include "protocol/overview/RosterCsv.h"
#include "session/OutputFile.h"
#include "widgets/LastFolder.h"
#include "widgets/MessageBoxes.h"
#include "widgets/overview/FrozenIdColumn.h"
#include "widgets/overview/OverviewActions.h"
#include "widgets/overview/TerminalTableModel.h"
#include "widgets/overview/TrafficCharts.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <set>

namespace {

std::int64_t Now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// "宽×高" in pixels for an exported picture; nothing when the operator cancels.
std::optional<QSize> AskPictureSize(QWidget* parent) {
    const QSize preset = TrafficCharts::kDefaultPictureSize;
    bool ok = false;
    const QString text = QInputDialog::getText(
        parent, QStringLiteral("导出图表PNG"), QStringLiteral("宽×高（像素）"), QLineEdit::Normal,
        QStringLiteral("%1×%2").arg(preset.width()).arg(preset.height()), &ok);
    if (!ok)
        return std::nullopt;
    // Takes two to five digits on each side of the sign, so "1920 x 1080" gives 1920 by 1080. Text
    // that does not match falls back to the preset size instead of cancelling the export.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^\\s*(\\d{2,5})\\s*[x×X*]\\s*(\\d{2,5})\\s*$")).match(text);
    if (!match.hasMatch())
        return preset;
    // Five digits fit an int, and the clamp bounds the picture: 50x99999 becomes 100 by 8000.
    return QSize(std::clamp(match.captured(1).toInt(), 100, 8000),
                 std::clamp(match.captured(2).toInt(), 100, 8000));
}

// Widths in pixels by column, wide enough for the full local times; the last text stretches.
constexpr int kColumnWidths[varno::overview::kColumns - 1] = {
    52, 52, 136, 136, 96, 52, 52, 52, 64, 52, 52, 52, 84, 96, 56, 56, 84, 90, 96, 120,
};

} // namespace

// Members initialise in the order they are declared, so m_source is bound before m_roster copies
// from it.
TerminalOverview::TerminalOverview(varno::client::ConsoleClient& client, QWidget* parent)
    : QWidget(parent), m_client(client), m_source(client.roster()), m_roster(m_source.Copy()),
      m_thresholds(varno::StoredAlarmThresholds()) {
    setObjectName(QStringLiteral("TerminalOverview"));
    // The order of creation matters: the proxy needs the model, BuildTable needs the proxy, and
    // BuildToolBar connects to the proxy and the charts.
    m_model = new TerminalTableModel(m_roster, this);
    m_proxy = new TerminalFilterProxy(*m_model, this);
    m_charts = new TrafficCharts(this);
    BuildTable();

    auto* split = new QSplitter(Qt::Vertical, this);
    m_alarms = new AlarmList(this);
    split->addWidget(m_table);
    split->addWidget(m_alarms);
    split->addWidget(m_charts);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 2);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(BuildToolBar());
    column->addWidget(split, 1);

    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &TerminalOverview::OnRefreshTick);
    m_refresh.start();
}

QWidget* TerminalOverview::BuildToolBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_filter = new QLineEdit(bar);
    m_filter->setObjectName(QStringLiteral("terminalFilter"));
    m_filter->setPlaceholderText(QStringLiteral("筛选：ID范围如 2-30，或文字"));
    m_filter->setClearButtonEnabled(true);
    m_silence = new QSpinBox(bar);
    m_silence->setObjectName(QStringLiteral("silenceSeconds"));
    m_silence->setRange(5, 86400);
    m_silence->setSuffix(QStringLiteral(" 秒"));
    // Set before valueChanged is connected, so showing the current setting does not send it back
    // as a command. The division drops part seconds (90500 ms shows as 90), and the spin box holds
    // the value within 5 to 86400.
    m_silence->setValue(static_cast<int>(m_roster.silenceMs() / 1000));
    m_silence->setToolTip(QStringLiteral("心跳周期未知的终端，静默多久标为“失联?”"));
    auto* csv = new QPushButton(QStringLiteral("导出CSV"), bar);
    csv->setObjectName(QStringLiteral("exportCsv"));
    auto* png = new QPushButton(QStringLiteral("导出图表PNG"), bar);
    png->setObjectName(QStringLiteral("exportPlot"));
    auto* plotData = new QPushButton(QStringLiteral("导出数据CSV"), bar);
    plotData->setObjectName(QStringLiteral("exportPlotData"));
    auto* reset = new QPushButton(QStringLiteral("图表复位"), bar);
    reset->setObjectName(QStringLiteral("resetPlots"));
    reset->setToolTip(QStringLiteral("图表回到显示全部时间"));
    m_summary = new QLabel(bar);
    m_summary->setObjectName(QStringLiteral("terminalSummary"));
    m_fleet = new QLabel(bar);
    m_fleet->setObjectName(QStringLiteral("fleetStrip"));
    m_fleet->setStyleSheet(QStringLiteral("font-weight: bold"));
    row->addWidget(m_filter, 2);
    row->addWidget(new QLabel(QStringLiteral("无心跳周期时静默"), bar));
    row->addWidget(m_silence);
    row->addWidget(csv);
    row->addWidget(png);
    row->addWidget(plotData);
    row->addWidget(reset);
    auto* box = new QWidget(this);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(bar);
    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(m_fleet);
    summaryRow->addWidget(m_summary, 1);
    auto* actions = new OverviewActions(box);
    summaryRow->addWidget(actions);
    lines->addLayout(summaryRow);
    // A plot the operator has moved keeps its time window through refreshes, so the views are
    // reset as well; otherwise the new span would not show there.
    connect(actions, &OverviewActions::spanChosen, this, [this](int seconds) {
        m_charts->SetSpanSeconds(seconds);
        m_charts->ResetViews();
        Refresh();
    });
    connect(actions, &OverviewActions::clearRequested, this, &TerminalOverview::Clear);

    connect(m_filter, &QLineEdit::textChanged, m_proxy, &TerminalFilterProxy::SetFilterText);
    connect(m_silence, &QSpinBox::valueChanged, this, [this](int seconds) {
        // Goes to the session, because a change made on m_roster would be lost with the next copy.
        m_client.Do(varno::client::SetRosterSilence{seconds});
        Refresh();
    });
    connect(csv, &QPushButton::clicked, this, &TerminalOverview::OnExportCsvClicked);
    connect(png, &QPushButton::clicked, this, &TerminalOverview::OnExportPlotClicked);
    connect(plotData, &QPushButton::clicked, this, &TerminalOverview::OnExportPlotDataClicked);
    connect(reset, &QPushButton::clicked, m_charts, &TrafficCharts::ResetViews);
    return box;
}

void TerminalOverview::BuildTable() {
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("terminalTable"));
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    // Sets the starting order to ID ascending, whatever the header's sort indicator held when
    // sorting was enabled.
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < varno::overview::kColumns - 1; ++column)
        m_table->horizontalHeader()->resizeSection(column, kColumnWidths[column]);
    connect(m_table, &QTableView::doubleClicked, this, &TerminalOverview::OnDoubleClicked);
    // Enter and Leave for the cells arrive at the viewport, not at the table, so the viewport is
    // what gets watched.
    m_table->viewport()->installEventFilter(this);
    m_idColumn = new FrozenIdColumn(m_table);
    m_idColumn->viewport()->installEventFilter(this); // pointing at it holds the rows too
    // Connected after setModel, which gives the table its selection model. Setting another model
    // later would leave this connection on the old one.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TerminalOverview::HoldOrderWhileAimedAt);
}

bool TerminalOverview::eventFilter(QObject* watched, QEvent* event) {
    // For the table's viewport the first comparison settles it and m_idColumn is not read. That
    // matters while BuildTable runs, when the table is already watched and m_idColumn is still
    // null.
    const bool table = watched == m_table->viewport() || watched == m_idColumn->viewport();
    if (table && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        m_pointerOverTable = event->type() == QEvent::Enter;
        HoldOrderWhileAimedAt();
    }
    // The events are only observed here; the base class lets them go on to the viewport.
    return QWidget::eventFilter(watched, event);
}

// Turning dynamic sorting back on sorts once with the values of now.
void TerminalOverview::HoldOrderWhileAimedAt() {
    // Either reason is enough to hold. If the pointer leaves while a row is selected, the order
    // stays held until the selection is cleared too. While held, changed values neither move rows
    // nor make the filter drop them.
    const bool hold = m_pointerOverTable || m_table->selectionModel()->hasSelection();
    // Nothing to do when the proxy is already in the wanted state, so repeated selection changes
    // cause no extra sorting.
    if (m_proxy->dynamicSortFilter() == !hold)
        return;
    m_proxy->setDynamicSortFilter(!hold);
}

// Hidden behind the display log, the overview costs the window nothing but the bookkeeping.
void TerminalOverview::OnRefreshTick() {
    if (isVisible())
        Refresh();
}

void TerminalOverview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Ticks are skipped while hidden, so the copy may be old by now; this avoids showing it for up
    // to another 500 ms.
    Refresh();
}

void TerminalOverview::Refresh() {
    // Assigns into the same object, because the model holds a reference to m_roster and the charts
    // keep a pointer to it.
    m_roster = m_source.Copy();
    const std::int64_t now = Now();
    // Ages and the silence mark move with the clock, so the table follows even when quiet.
    m_model->Refresh(now);
    // Runs after the model's refresh, since it reads the proxy's row count, which follows the rows
    // the model has just taken in.
    ShowSummary(now);
    if (m_charts->isVisible())
        m_charts->Refresh(m_roster, SelectedIds(), now);
}

void TerminalOverview::ShowSummary(std::int64_t nowMs) {
    m_fleet->setText(QString::fromStdString(
        varno::health::FleetText(varno::health::CountFleet(m_roster, m_thresholds, nowMs))));
    // Counts over the whole roster, not just the rows that pass the filter. With 40 terminals of
    // which the filter shows 12, the text says 40 and 12, and the silent ones are counted among
    // all 40.
    int silent = 0;
    for (const varno::overview::TerminalRow& row : m_roster.rows())
        silent += m_roster.IsSilent(row, nowMs) ? 1 : 0;
    const varno::overview::UnattributedFailures& failures = m_roster.unattributedFailures();
    m_summary->setText(
        QStringLiteral("终端 %1 个，显示 %2 个，失联? %3 个；未注明终端的包失败 U %4 P %5 M %6")
            .arg(m_roster.rows().size())
            .arg(m_proxy->rowCount())
            .arg(silent)
            .arg(failures.u)
            .arg(failures.p)
            .arg(failures.m));
}

// The set sorts the IDs and drops repeats, so rows picked as 7 then 3 give 3, 7. The charts rely
// on a steady order: they rename their lines when the list differs from the last one, and when too
// many are selected they draw the lowest IDs.
std::vector<int> TerminalOverview::SelectedIds() const {
    std::set<int> ids;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        ids.insert(m_model->RowAt(m_proxy->mapToSource(index).row()).id);
    return {ids.begin(), ids.end()};
}

void TerminalOverview::OnDoubleClicked(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const int id = m_model->RowAt(m_proxy->mapToSource(index).row()).id;
    // The signal takes a range; one terminal is asked for as a range of one, so ID 12 gives 12 to
    // 12.
    emit terminalRecordsRequested(id, id);
}

// Takes a new copy first, so the file holds current values even between ticks. Walking the proxy's
// rows gives the filter and order of the screen. No refresh may come between collecting the
// pointers and writing the text, as a new copy can move the rows they refer to.
bool TerminalOverview::ExportCsv(const QString& path) {
    m_roster = m_source.Copy();
    m_model->Refresh(Now());
    std::vector<const varno::overview::TerminalRow*> rows;
    rows.reserve(static_cast<std::size_t>(m_proxy->rowCount()));
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        rows.push_back(&m_model->RowAt(m_proxy->mapToSource(m_proxy->index(row, 0)).row()));
    // Uses the time of the model's refresh, so file and table are worked out for the same moment.
    const std::string csv = varno::overview::RosterCsv(m_roster, rows, m_model->now());
    // An empty result from WriteOutputFile counts as success.
    return varno::WriteOutputFile(path, QByteArray::fromStdString(csv)).isEmpty();
}

// Unlike ExportCsv, this takes no new copy: the charts save the lines and time window they already
// hold, so the picture matches the plot on screen.
bool TerminalOverview::ExportPlot(const QString& path, QSize size) const {
    return m_charts->SavePlot(path, size);
}

bool TerminalOverview::ExportPlotData(const QString& path) const {
    return m_charts->SavePlotData(path);
}

// The three exports share one remembered folder, so the place chosen for one is offered for the
// next, starting from the current directory. Cancelling returns an empty path, which the callers
// take as no export and not as a failed write.
QString TerminalOverview::AskExportPath(const QString& title, const QString& fileName,
                                        const QString& filter) {
    const QString path = QFileDialog::getSaveFileName(
        this, title, QDir(last_folder::Get(QStringLiteral("export"), QDir::currentPath())).filePath(fileName),
        filter);
    last_folder::RememberFile(QStringLiteral("export"), path);
    return path;
}

void TerminalOverview::OnExportCsvClicked() {
    const QString path = AskExportPath(QStringLiteral("导出CSV"), QStringLiteral("terminals.csv"),
                                       QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty() && !ExportCsv(path))
        varno::ShowPrompt(this, QStringLiteral("无法写入 %1").arg(path));
}

void TerminalOverview::OnExportPlotClicked() {
    const QString path = AskExportPath(QStringLiteral("导出图表PNG"), QStringLiteral("traffic.png"),
                                       QStringLiteral("PNG (*.png)"));
    if (path.isEmpty())
        return;
    // Asked only once a path is chosen. Cancelling here writes nothing and shows no error, since
    // an empty size skips both the export and the prompt.
    const std::optional<QSize> size = AskPictureSize(this);
    if (size && !ExportPlot(path, *size))
        varno::ShowPrompt(this, QStringLiteral("无法写入 %1").arg(path));
}

void TerminalOverview::OnExportPlotDataClicked() {
    const QString path = AskExportPath(QStringLiteral("导出数据CSV"), QStringLiteral("traffic.csv"),
                                       QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty() && !ExportPlotData(path))
        varno::ShowPrompt(this, QStringLiteral("无法写入 %1").arg(path));
}

// The session's roster starts afresh, with the silence setting kept.
void TerminalOverview::Clear() {
    // The command goes to the session, which owns the roster; emptying only m_roster would last
    // until the next copy.
    m_client.Do(varno::client::ClearRoster{});
    Refresh();
}

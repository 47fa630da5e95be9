#pragma once

#include "protocol/health/Alarms.h"
#include "protocol/overview/TerminalRoster.h"
#include "session/thread/Guarded.h"

#include <QSize>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace varno::client {
class ConsoleClient;
}

class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;
class AlarmList;
class TerminalFilterProxy;
class TerminalTableModel;
class TrafficCharts;

// "终端总览": every terminal the traffic names, with its counts, heartbeat and state,
// and the traffic plots. The roster is the session's, kept frame by frame; the table and
// the plots follow it on a timer, so the receive path only pays for the bookkeeping. While the pointer is
// over the table or a row is selected the rows keep their places (values still change), so a click lands on
// the row the operator aimed at; a header click sorts at once.
class TerminalOverview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 500;

    explicit TerminalOverview(varno::client::ConsoleClient& client, QWidget* parent = nullptr);

    // Brings table and plots up to date now instead of at the next tick.
    void Refresh();
    // 清空总览: every row and the plots' data go; counting starts again from now.
    void Clear();
    // The rows as shown (filtered, sorted) as CSV; false when the file cannot be written.
    bool ExportCsv(const QString& path);
    // The current plot as a picture of `size`, or its data as CSV.
    bool ExportPlot(const QString& path, QSize size) const;
    bool ExportPlotData(const QString& path) const;
    const varno::overview::TerminalRoster& roster() const { return m_roster; }
    AlarmList& alarmList() { return *m_alarms; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The operator asked for the records of these terminals (a double click on a row).
    void terminalRecordsRequested(int lowId, int highId);

private:
    QWidget* BuildToolBar();
    void BuildTable();
    void OnDoubleClicked(const QModelIndex& index);
    void OnExportCsvClicked();
    void OnExportPlotClicked();
    void OnExportPlotDataClicked();
    QString AskExportPath(const QString& title, const QString& fileName, const QString& filter);
    std::vector<int> SelectedIds() const;
    void ShowSummary(std::int64_t nowMs);
    void OnRefreshTick();
    void HoldOrderWhileAimedAt();

    varno::client::ConsoleClient& m_client;
    const varno::Guarded<varno::overview::TerminalRoster>& m_source;
    // What the table, the charts and the export show: the session's roster as of the last
    // refresh, so painting never waits for the traffic.
    varno::overview::TerminalRoster m_roster;
    TerminalTableModel* m_model = nullptr;
    TerminalFilterProxy* m_proxy = nullptr;
    QTableView* m_table = nullptr;
    QTableView* m_idColumn = nullptr; // the ID column kept in view over the table
    TrafficCharts* m_charts = nullptr;
    AlarmList* m_alarms = nullptr;
    QLineEdit* m_filter = nullptr;
    QSpinBox* m_silence = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_fleet = nullptr;
    varno::health::AlarmThresholds m_thresholds;
    QTimer m_refresh;
    bool m_pointerOverTable = false;
};

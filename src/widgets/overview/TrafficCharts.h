#pragma once

#include "protocol/overview/TerminalRoster.h"

#include <QList>
#include <QTabWidget>

#include <vector>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

// The overview's plots: frames per second received and sent by kind over the last ten
// minutes, and the activity of the selected terminals.
class TrafficCharts : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kMaxActivityTerminals = 8;

    explicit TrafficCharts(QWidget* parent = nullptr);

    void Refresh(const varno::overview::TerminalRoster& roster, const std::vector<int>& selectedIds,
                 std::int64_t nowMs);
    // The plot on the current tab as a picture.
    bool SavePlot(const QString& path) const;

private:
    struct Plot {
        QChartView* view = nullptr;
        QValueAxis* x = nullptr;
        QValueAxis* y = nullptr;
        QList<QLineSeries*> series;
    };
    Plot NewPlot(const QString& title, const QString& xTitle, const QString& yTitle, int seconds);
    void AddSeries(Plot& plot, const QString& name);
    void ShowActivity(const varno::overview::TerminalRoster& roster, const std::vector<int>& ids,
                      std::int64_t nowMs);

    Plot m_in, m_out, m_activity;
    std::vector<int> m_activityIds;
};

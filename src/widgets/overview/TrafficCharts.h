#pragma once

#include "protocol/overview/TerminalRoster.h"

#include <QList>
#include <QSize>
#include <QTabWidget>

#include <vector>

class PlotView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// The overview's plots over clock time: frames per second received and sent by kind over
// the chosen span (1, 10 or 60 minutes), and the activity of the selected terminals. Each plot zooms and
// pans on its own; its data goes out as CSV and its picture as PNG at any size.
class TrafficCharts : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kMaxActivityTerminals = 8;
    static constexpr QSize kDefaultPictureSize{1600, 900};

    explicit TrafficCharts(QWidget* parent = nullptr);

    void Refresh(const varno::overview::TerminalRoster& roster, const std::vector<int>& selectedIds,
                 std::int64_t nowMs);
    // The plot on the current tab as a picture of `size` with its title and time span.
    bool SavePlot(const QString& path, QSize size = kDefaultPictureSize) const;
    // The plot on the current tab as CSV: local time, then one column per line (UTF-8 with BOM).
    bool SavePlotData(const QString& path) const;
    // Every plot back to showing all its data.
    void ResetViews();
    // How far back the traffic plots go, at most TrafficHistory::kSeconds.
    void SetSpanSeconds(int seconds) { m_spanSeconds = seconds; }
    int spanSeconds() const { return m_spanSeconds; }

private:
    struct Plot {
        QString title;
        PlotView* view = nullptr;
        QDateTimeAxis* x = nullptr;
        QValueAxis* y = nullptr;
        QList<QLineSeries*> series;
    };
    static Plot NewPlot(const QString& title, const QString& yTitle, QWidget* parent);
    static void AddSeries(Plot& plot, const QString& name, bool markers);
    const Plot& CurrentPlot() const;
    void ShowActivity(const varno::overview::TerminalRoster& roster, const std::vector<int>& ids,
                      std::int64_t nowMs);

    Plot m_in, m_out, m_activity;
    std::vector<int> m_activityIds;
    const varno::overview::TerminalRoster* m_lastRoster = nullptr;
    std::vector<int> m_lastIds;
    int m_spanSeconds = 600;
};

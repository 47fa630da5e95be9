#include "widgets/overview/TrafficCharts.h"

#include <QChart>
#include <QChartView>
#include <QColor>
#include <QLineSeries>
#include <QPainter>
#include <QPixmap>
#include <QValueAxis>

#include <algorithm>
#include <iterator>

using varno::overview::ActivityStrip;
using varno::overview::InKind;
using varno::overview::OutKind;
using varno::overview::TrafficHistory;

namespace {

const char* const kInNames[varno::overview::kInKinds] = {"U包", "P包", "M包", "报告", "心跳", "申请", "其他"};
const char* const kOutNames[varno::overview::kOutKinds] = {"U包", "P包", "M包", "其他命令"};
// One colour per line: the chart theme has only five and would repeat them.
const QRgb kLineColours[] = {0x1F77B4, 0x2CA02C, 0xFF7F0E, 0x9467BD, 0xD62728, 0x17BECF, 0x7F7F7F, 0x8C564B};

// Points at x = first, first + step, ... ; returns the largest value.
int Fill(QLineSeries* series, const std::vector<int>& values, int first, int step) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(values.size()));
    int largest = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        points.append(QPointF(first + static_cast<int>(i) * step, values[i]));
        largest = std::max(largest, values[i]);
    }
    series->replace(points);
    return largest;
}

void FitHeight(QValueAxis* axis, int largest) {
    axis->setRange(0, std::max(5, largest + largest / 10 + 1));
    axis->applyNiceNumbers();
}

} // namespace

TrafficCharts::TrafficCharts(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("trafficCharts"));
    const int seconds = TrafficHistory::kSeconds;
    m_in = NewPlot(QStringLiteral("接收 帧/秒"), QStringLiteral("秒"), QStringLiteral("帧/秒"), seconds);
    m_out = NewPlot(QStringLiteral("发送 帧/秒"), QStringLiteral("秒"), QStringLiteral("帧/秒"), seconds);
    const int activitySeconds = static_cast<int>(ActivityStrip::kBuckets * ActivityStrip::kBucketMs / 1000);
    m_activity = NewPlot(QStringLiteral("所选终端 帧/10秒"), QStringLiteral("秒"), QStringLiteral("帧/10秒"),
                         activitySeconds);
    for (const char* name : kInNames)
        AddSeries(m_in, QString::fromUtf8(name));
    for (const char* name : kOutNames)
        AddSeries(m_out, QString::fromUtf8(name));
    addTab(m_in.view, QStringLiteral("接收"));
    addTab(m_out.view, QStringLiteral("发送"));
    addTab(m_activity.view, QStringLiteral("所选终端"));
}

TrafficCharts::Plot TrafficCharts::NewPlot(const QString& title, const QString& xTitle, const QString& yTitle,
                                           int seconds) {
    Plot plot;
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));
    plot.x = new QValueAxis(chart);
    plot.x->setRange(-seconds, 0);
    plot.x->setTitleText(xTitle);
    plot.x->setLabelFormat(QStringLiteral("%d"));
    plot.y = new QValueAxis(chart);
    plot.y->setTitleText(yTitle);
    plot.y->setLabelFormat(QStringLiteral("%d"));
    FitHeight(plot.y, 0);
    chart->addAxis(plot.x, Qt::AlignBottom);
    chart->addAxis(plot.y, Qt::AlignLeft);
    plot.view = new QChartView(chart, this);
    plot.view->setRenderHint(QPainter::Antialiasing, false);
    plot.view->setMinimumHeight(180);
    return plot;
}

void TrafficCharts::AddSeries(Plot& plot, const QString& name) {
    auto* series = new QLineSeries;
    series->setName(name);
    // OpenGL is not at hand on every bench machine and not needed for a few thousand points.
    series->setUseOpenGL(false);
    series->setColor(QColor(kLineColours[plot.series.size() % std::size(kLineColours)]));
    plot.view->chart()->addSeries(series);
    series->attachAxis(plot.x);
    series->attachAxis(plot.y);
    plot.series.append(series);
}

void TrafficCharts::Refresh(const varno::overview::TerminalRoster& roster,
                            const std::vector<int>& selectedIds, std::int64_t nowMs) {
    const TrafficHistory& traffic = roster.traffic();
    const int first = -(TrafficHistory::kSeconds - 1);
    int largest = 0;
    for (int kind = 0; kind < varno::overview::kInKinds; ++kind)
        largest = std::max(largest,
                           Fill(m_in.series[kind], traffic.In(static_cast<InKind>(kind), nowMs), first, 1));
    FitHeight(m_in.y, largest);
    largest = 0;
    for (int kind = 0; kind < varno::overview::kOutKinds; ++kind)
        largest = std::max(
            largest, Fill(m_out.series[kind], traffic.Out(static_cast<OutKind>(kind), nowMs), first, 1));
    FitHeight(m_out.y, largest);
    ShowActivity(roster, selectedIds, nowMs);
}

// One line per selected terminal, at most kMaxActivityTerminals of them.
void TrafficCharts::ShowActivity(const varno::overview::TerminalRoster& roster, const std::vector<int>& ids,
                                 std::int64_t nowMs) {
    std::vector<int> shown(ids.begin(),
                           ids.begin() + std::min<std::ptrdiff_t>(ids.size(), kMaxActivityTerminals));
    if (shown != m_activityIds) {
        for (QLineSeries* series : m_activity.series) {
            m_activity.view->chart()->removeSeries(series);
            delete series;
        }
        m_activity.series.clear();
        for (const int id : shown)
            AddSeries(m_activity, QStringLiteral("ID=%1").arg(id, 4, 10, QLatin1Char('0')));
        m_activityIds = shown;
    }
    const int bucketSeconds = static_cast<int>(ActivityStrip::kBucketMs / 1000);
    const int first = -(ActivityStrip::kBuckets - 1) * bucketSeconds;
    int largest = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const varno::overview::TerminalRow* row = roster.Find(shown[i]);
        const std::vector<int> values =
            row ? row->activity.Series(nowMs) : std::vector<int>(ActivityStrip::kBuckets);
        largest = std::max(largest,
                           Fill(m_activity.series[static_cast<qsizetype>(i)], values, first, bucketSeconds));
    }
    FitHeight(m_activity.y, largest);
}

bool TrafficCharts::SavePlot(const QString& path) const {
    auto* view = qobject_cast<QChartView*>(currentWidget());
    return view && view->grab().save(path, "PNG");
}

#include "widgets/overview/TrafficCharts.h"

#include "session/OutputFile.h"
#include "widgets/overview/PlotView.h"

#include <QBuffer>
#include <QChart>
#include <QColor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <iterator>
#include <memory>

using varno::overview::ActivityStrip;
using varno::overview::InKind;
using varno::overview::OutKind;
using varno::overview::TrafficHistory;

namespace {

const char* const kInNames[varno::overview::kInKinds] = {"U包", "P包", "M包", "报告", "心跳", "申请", "其他"};
const char* const kOutNames[varno::overview::kOutKinds] = {"U包", "P包", "M包", "其他命令"};
// One colour per line: the chart theme has only five and would repeat them.
const QRgb kLineColours[] = {0x1F77B4, 0x2CA02C, 0xFF7F0E, 0x9467BD, 0xD62728, 0x17BECF, 0x7F7F7F, 0x8C564B};
// Lines that coincide still show each other through the gaps of the ones drawn over them.
const Qt::PenStyle kLineStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                    Qt::DashDotDotLine};
// Markers of falling size: equal values show as rings round one another.
constexpr qreal kLargestMarker = 11;
constexpr qreal kMarkerStep = 1;

// Points at the times firstMs, firstMs + stepMs, ...; returns the largest value.
int Fill(QLineSeries* series, const std::vector<int>& values, qint64 firstMs, qint64 stepMs) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(values.size()));
    int largest = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        points.append(QPointF(static_cast<qreal>(firstMs + static_cast<qint64>(i) * stepMs), values[i]));
        largest = std::max(largest, values[i]);
    }
    series->replace(points);
    return largest;
}

// 1, 2, 5, 10, 20, 50, ... : the first at least atLeast.
int NiceStep(int atLeast) {
    for (int base = 1;; base *= 10)
        for (const int multiple : {1, 2, 5})
            if (multiple * base >= atLeast)
                return multiple * base;
}

// Three whole-numbered intervals: more ticks crowd a short plot until Qt shows its labels
// as "…". Qt also keeps the width of "..." for the labels out of the room of the axis title,
// so labels narrower than that (single digits) cost the title its text: those get a decimal.
QList<QLineSeries*> Shown(const QList<QLineSeries*>& series) {
    QList<QLineSeries*> shown;
    std::copy_if(series.begin(), series.end(), std::back_inserter(shown),
                 [](const QLineSeries* line) { return line->isVisible(); });
    return shown;
}

void FitHeight(QValueAxis* axis, int largest) {
    constexpr int kIntervals = 3;
    const int step = NiceStep((largest + largest / 10 + 1 + kIntervals - 1) / kIntervals);
    axis->setRange(0, step * kIntervals);
    axis->setTickCount(kIntervals + 1);
    axis->setLabelFormat(step * kIntervals < 10 ? QStringLiteral("%.1f") : QStringLiteral("%d"));
}

} // namespace

TrafficCharts::TrafficCharts(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("trafficCharts"));
    m_in = NewPlot(QStringLiteral("接收 帧/秒"), QStringLiteral("帧/秒"), this);
    m_out = NewPlot(QStringLiteral("发送 帧/秒"), QStringLiteral("帧/秒"), this);
    m_activity = NewPlot(QStringLiteral("所选终端 帧/10秒"), QStringLiteral("帧/10秒"), this);
    for (const char* name : kInNames)
        AddSeries(m_in, QString::fromUtf8(name), false);
    for (const char* name : kOutNames)
        AddSeries(m_out, QString::fromUtf8(name), false);
    // Lines for the selected terminals stay and are hidden when unused: a chart whose series
    // come and go loses its time axis.
    for (int i = 0; i < kMaxActivityTerminals; ++i) {
        AddSeries(m_activity, QString(), true);
        m_activity.series.back()->setVisible(false);
    }
    addTab(m_in.view, QStringLiteral("接收"));
    addTab(m_out.view, QStringLiteral("发送"));
    addTab(m_activity.view, QStringLiteral("所选终端"));

    for (const Plot* plot : {&m_in, &m_out, &m_activity}) {
        connect(plot->view, &PlotView::viewReset, this, [this] {
            if (m_lastRoster)
                Refresh(*m_lastRoster, m_lastIds, QDateTime::currentMSecsSinceEpoch());
        });
    }
}

// On screen the tab names the plot, so the chart spends no height on a title.
TrafficCharts::Plot TrafficCharts::NewPlot(const QString& title, const QString& yTitle, QWidget* parent) {
    Plot plot;
    plot.title = title;
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    plot.x = new QDateTimeAxis(chart);
    plot.x->setFormat(QStringLiteral("HH:mm:ss"));
    plot.x->setTickCount(6);
    plot.y = new QValueAxis(chart);
    plot.y->setTitleText(yTitle);
    FitHeight(plot.y, 0);
    chart->addAxis(plot.x, Qt::AlignBottom);
    chart->addAxis(plot.y, Qt::AlignLeft);
    plot.view = new PlotView(chart, plot.x, parent);
    plot.view->setMinimumHeight(180);
    return plot;
}

void TrafficCharts::AddSeries(Plot& plot, const QString& name, bool markers) {
    auto* series = new QLineSeries;
    series->setName(name);
    // OpenGL is not at hand on every bench machine and not needed for a few thousand points.
    series->setUseOpenGL(false);
    const auto index = static_cast<std::size_t>(plot.series.size());
    QPen pen{QColor(kLineColours[index % std::size(kLineColours)])};
    pen.setWidthF(2);
    pen.setStyle(kLineStyles[index % std::size(kLineStyles)]);
    series->setPen(pen);
    if (markers) {
        series->setPointsVisible(true);
        series->setMarkerSize(kLargestMarker - kMarkerStep * static_cast<qreal>(index));
    }
    plot.view->chart()->addSeries(series);
    series->attachAxis(plot.x);
    series->attachAxis(plot.y);
    plot.series.append(series);
}

void TrafficCharts::Refresh(const varno::overview::TerminalRoster& roster,
                            const std::vector<int>& selectedIds, std::int64_t nowMs) {
    m_lastRoster = &roster;
    m_lastIds = selectedIds;
    const TrafficHistory& traffic = roster.traffic();
    const qint64 last = nowMs - nowMs % 1000;
    const qint64 first = last - (m_spanSeconds - 1) * qint64{1000};
    int largest = 0;
    for (int kind = 0; kind < varno::overview::kInKinds; ++kind)
        largest =
            std::max(largest, Fill(m_in.series[kind],
                                   traffic.In(static_cast<InKind>(kind), nowMs, m_spanSeconds), first, 1000));
    FitHeight(m_in.y, largest);
    m_in.view->ShowAll(first, last);
    largest = 0;
    for (int kind = 0; kind < varno::overview::kOutKinds; ++kind)
        largest = std::max(largest,
                           Fill(m_out.series[kind],
                                traffic.Out(static_cast<OutKind>(kind), nowMs, m_spanSeconds), first, 1000));
    FitHeight(m_out.y, largest);
    m_out.view->ShowAll(first, last);
    ShowActivity(roster, selectedIds, nowMs);
}

// One line per selected terminal, at most kMaxActivityTerminals of them.
void TrafficCharts::ShowActivity(const varno::overview::TerminalRoster& roster, const std::vector<int>& ids,
                                 std::int64_t nowMs) {
    std::vector<int> shown(ids.begin(),
                           ids.begin() + std::min<std::ptrdiff_t>(ids.size(), kMaxActivityTerminals));
    if (shown != m_activityIds) {
        for (qsizetype i = 0; i < m_activity.series.size(); ++i) {
            QLineSeries* series = m_activity.series[i];
            const bool used = i < static_cast<qsizetype>(shown.size());
            series->setName(used ? QStringLiteral("ID=%1").arg(shown[static_cast<std::size_t>(i)], 4, 10,
                                                               QLatin1Char('0'))
                                 : QString());
            if (!used)
                series->clear();
            series->setVisible(used);
        }
        m_activityIds = shown;
    }
    const qint64 bucketMs = ActivityStrip::kBucketMs;
    const qint64 last = nowMs - nowMs % bucketMs;
    const qint64 first = last - (ActivityStrip::kBuckets - 1) * bucketMs;
    int largest = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const varno::overview::TerminalRow* row = roster.Find(shown[i]);
        const std::vector<int> values =
            row ? row->activity.Series(nowMs) : std::vector<int>(ActivityStrip::kBuckets);
        largest =
            std::max(largest, Fill(m_activity.series[static_cast<qsizetype>(i)], values, first, bucketMs));
    }
    FitHeight(m_activity.y, largest);
    m_activity.view->ShowAll(first, last);
}

void TrafficCharts::ResetViews() {
    for (const Plot* plot : {&m_in, &m_out, &m_activity})
        plot->view->ResetView();
}

const TrafficCharts::Plot& TrafficCharts::CurrentPlot() const {
    if (currentWidget() == m_out.view)
        return m_out;
    return currentWidget() == m_activity.view ? m_activity : m_in;
}

// The picture is drawn by a chart of its own at the size asked for, so the plot on
// screen keeps its size and its zoom.
bool TrafficCharts::SavePlot(const QString& path, QSize size) const {
    const Plot& shown = CurrentPlot();
    Plot picture = NewPlot(shown.title, shown.y->titleText(), nullptr);
    const std::unique_ptr<PlotView> owner(picture.view);
    for (const QLineSeries* series : Shown(shown.series)) {
        AddSeries(picture, series->name(), series->pointsVisible());
        picture.series.back()->replace(series->points());
    }
    picture.x->setRange(shown.x->min(), shown.x->max());
    picture.y->setRange(shown.y->min(), shown.y->max());
    picture.y->setTickCount(shown.y->tickCount());
    picture.y->setLabelFormat(shown.y->labelFormat());
    const QString span = shown.x->min().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral(" – ") + shown.x->max().toString(QStringLiteral("HH:mm:ss"));
    picture.view->chart()->setTitle(shown.title + QStringLiteral("  ") + span);
    picture.view->resize(size);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    return picture.view->grab().toImage().scaled(size).save(&buffer, "PNG") &&
           varno::WriteOutputFile(path, png).isEmpty();
}

bool TrafficCharts::SavePlotData(const QString& path) const {
    const QList<QLineSeries*> lines = Shown(CurrentPlot().series);
    QString text = QStringLiteral("时间");
    for (const QLineSeries* series : lines)
        text += u',' + series->name();
    text += QStringLiteral("\r\n");
    const qsizetype points = lines.isEmpty() ? 0 : lines.front()->count();
    for (qsizetype i = 0; i < points; ++i) {
        const qint64 ms = static_cast<qint64>(lines.front()->at(i).x());
        text += QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (const QLineSeries* series : lines)
            text += u',' + QString::number(series->at(i).y());
        text += QStringLiteral("\r\n");
    }
    return varno::WriteOutputFile(path, "\xEF\xBB\xBF" + text.toUtf8()).isEmpty();
}

/*
 * Turns wheel and drag input into changes of the time axis range. Both set m_userMoved, which
 * makes ShowAll leave the range alone until ResetView clears it. ResetView sets no range itself:
 * it emits viewReset, and the full range comes back with a later ShowAll.
 */
#include "widgets/overview/PlotView.h"

#include <QDateTime>
#include <QDateTimeAxis>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kZoomPerNotch = 0.8;
constexpr qint64 kNarrowestMs = 5000;

} // namespace

PlotView::PlotView(QChart* chart, QDateTimeAxis* time, QWidget* parent)
    : QChartView(chart, parent), m_time(time) {
    setRenderHint(QPainter::Antialiasing, true);
    setToolTip(QStringLiteral("滚轮缩放时间轴，拖动平移，双击复位"));
}

void PlotView::ShowAll(qint64 fromMs, qint64 toMs) {
    if (m_userMoved)
        return;
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(fromMs), QDateTime::fromMSecsSinceEpoch(toMs));
}

void PlotView::ResetView() {
    // Cleared before the signal, so a ShowAll called from a connected slot already takes effect.
    m_userMoved = false;
    emit viewReset();
}

void PlotView::wheelEvent(QWheelEvent* event) {
    // A wheel notch is 120 units; finer devices send fractions, which the power below handles.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        event->ignore();
        return;
    }
    const double from = static_cast<double>(m_time->min().toMSecsSinceEpoch());
    const double to = static_cast<double>(m_time->max().toMSecsSinceEpoch());
    // A pointer beside the plotted range zooms about the nearer end.
    const double at = std::clamp(chart()->mapToValue(event->position()).x(), from, to);
    const double factor = std::pow(kZoomPerNotch, notches);
    const double width = std::max<double>(kNarrowestMs, (to - from) * factor);
    // Keeps the time under the pointer in place: for a window of 0 to 100 s with the pointer at 25
    // s, one notch in gives a width of 80 s and a left edge of 5 s, so 25 s is still a quarter of
    // the way across.
    const double left = at - (at - from) / (to - from) * width;
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(left)),
                     QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(left + width)));
    m_userMoved = true;
    event->accept();
}

void PlotView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QChartView::mousePressEvent(event);
    m_panning = true;
    m_lastPan = event->position();
    event->accept();
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_panning)
        return QChartView::mouseMoveEvent(event);
    const qreal dx = event->position().x() - m_lastPan.x();
    m_lastPan = event->position();
    if (dx == 0)
        return;
    // Negated so the plot follows the hand: dragging right brings earlier times into view.
    chart()->scroll(-dx, 0);
    m_userMoved = true;
    event->accept();
}

void PlotView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_panning = false;
    QChartView::mouseReleaseEvent(event);
}

void PlotView::mouseDoubleClickEvent(QMouseEvent* event) {
    ResetView();
    event->accept();
}

#pragma once

#include <QChartView>

class QDateTimeAxis;

// A plot over clock time: the wheel zooms the time axis round the pointer, a drag pans
// it, a double click (or ResetView) goes back to showing everything. Once the operator
// moved it, refreshes keep the time window he chose.
class PlotView : public QChartView {
    Q_OBJECT
public:
    PlotView(QChart* chart, QDateTimeAxis* time, QWidget* parent = nullptr);

    bool userMoved() const { return m_userMoved; }
    void ResetView();
    // The time window a refresh shows, unless the operator moved it.
    void ShowAll(qint64 fromMs, qint64 toMs);

signals:
    void viewReset();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QDateTimeAxis* m_time;
    bool m_userMoved = false;
    bool m_panning = false;
    QPointF m_lastPan;
};

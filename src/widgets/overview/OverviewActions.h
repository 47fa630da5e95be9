#pragma once

#include <QWidget>

class QComboBox;

// Beside the overview's summary: the plots' time span (1, 10 or 60 minutes) and 清空总览.
class OverviewActions : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultSpanSeconds = 600;

    explicit OverviewActions(QWidget* parent = nullptr);
    int spanSeconds() const;

signals:
    void spanChosen(int seconds);
    // The operator confirmed: every row and the plots start afresh.
    void clearRequested();

private:
    QComboBox* m_span;
};

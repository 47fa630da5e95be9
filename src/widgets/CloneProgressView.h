#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

// How a clone read or write goes: position of total, lines a second and the time left.
// Shown from a transfer's first step; after its end it shows where it got.
class CloneProgressView : public QWidget {
    Q_OBJECT
public:
    explicit CloneProgressView(QWidget* parent = nullptr);

    // side 0: the read, 1: the write.
    void ShowProgress(int side, int done, int total, bool running);
    QString text() const;

private:
    QProgressBar* m_bar;
    QLabel* m_pace;
    QElapsedTimer m_since;
    int m_side = -1;
    int m_doneAtStart = 0;
    bool m_running = false;
};

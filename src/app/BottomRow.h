#pragma once

#include <QWidget>

class ConsoleSession;
class QLabel;
class WindowControls;

// The row under the log: 保存数据, the byte counters and the two clearing buttons.
class BottomRow : public QWidget {
    Q_OBJECT
public:
    BottomRow(ConsoleSession& session, WindowControls& controls, QWidget* parent);

signals:
    void saveClicked();
    void clearDisplayClicked();
};

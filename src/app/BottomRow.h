#pragma once

#include <QWidget>

namespace varno::client {
class ConsoleClient;
}
class QLabel;
class WindowControls;

// The row under the log: 保存数据, the byte counters and the two clearing buttons.
class BottomRow : public QWidget {
    Q_OBJECT
public:
    BottomRow(varno::client::ConsoleClient& client, WindowControls& controls, QWidget* parent);

signals:
    void saveClicked();
    void clearDisplayClicked();
};

#pragma once

#include <QTimer>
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

private:
    void ShowReceived(qint64 bytes);
    void ShowLatest();

    // The received count changes with every datagram; setting a label's text 200 000 times
    // a second cost the window a tenth of what a flood brought in.
    QLabel* m_receiveCounter = nullptr;
    qint64 m_received = 0;
    QTimer m_receivedShown;
};

#pragma once

#include <QObject>

class ApiSwitch;
class CaptureSwitch;
namespace varno::client {
class ConsoleClient;
}
class ConsoleStatusBar;
class LogView;
class QWidget;

// The display log's menu beyond its own entries: 抓包, 控制接口, script recording and 关于, and F1 for
// 关于 anywhere in the window. Their notes go to the status bar.
class LogMenu : public QObject {
    Q_OBJECT
public:
    LogMenu(varno::client::ConsoleClient& client, LogView& logView, ConsoleStatusBar& statusBar,
            QWidget* window);

    CaptureSwitch& capture() const { return *m_capture; }
    ApiSwitch& api() const { return *m_api; }

private:
    void ShowAbout();

    QWidget* m_window;
    CaptureSwitch* m_capture;
    ApiSwitch* m_api;
};

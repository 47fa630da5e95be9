#pragma once

#include <QObject>
#include <QString>

class ConsoleStatusBar;
class QAction;
class QWidget;

namespace varno::api {
class ApiControl;
}
namespace varno::client {
class ConsoleClient;
}

// 控制接口 in the display log's menu: the control API listens while it is ticked. The tick is
// kept in the settings; the log and the status bar say where it listens.
class ApiSwitch : public QObject {
    Q_OBJECT
public:
    ApiSwitch(varno::client::ConsoleClient& client, ConsoleStatusBar& statusBar, QWidget* window);
    ~ApiSwitch() override;

    QAction* action() const { return m_action; }
    // The socket the toggle listens at (the default one unless a start option named another).
    void SetPath(const QString& path) { m_path = path; }
    // Listens and ticks the toggle; false with the reason in error (said in the log too).
    bool Start(QString* error);
    void Stop();
    bool listening() const;
    QString path() const { return m_path; }
    varno::api::ApiControl& control() { return *m_control; }

private:
    void ShowState(int clients);
    void Say(const QString& text);

    varno::client::ConsoleClient& m_client;
    ConsoleStatusBar& m_statusBar;
    QWidget* m_window;
    QAction* m_action;
    varno::api::ApiControl* m_control;
    QString m_path;
};

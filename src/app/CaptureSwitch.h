#pragma once

#include <QObject>

namespace varno::client {
class ConsoleClient;
}
class QAction;
class QWidget;

// 抓包 in the display log's menu: every frame of the links into a pcapng file while checked.
class CaptureSwitch : public QObject {
    Q_OBJECT
public:
    CaptureSwitch(varno::client::ConsoleClient& client, QWidget* window);

    QAction* action() const { return m_action; }
    // Ends a running capture.
    void Stop();

signals:
    void statusMessage(const QString& text);

private:
    void Start();
    void OnStopped();
    void OnFailed(const QString& reason, qint64 frames);
    void ShowChecked(bool on);

    varno::client::ConsoleClient& m_client;
    QWidget* m_window;
    QAction* m_action;
};

#pragma once

#include <QObject>

class ConsoleSession;
class Engine;
class QAction;
class QWidget;

// 抓包 in the display log's menu: every frame of the links into a pcapng file while checked.
class CaptureSwitch : public QObject {
    Q_OBJECT
public:
    CaptureSwitch(Engine& engine, QWidget* window);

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

    Engine& m_engine;
    ConsoleSession& m_session;
    QWidget* m_window;
    QAction* m_action;
};

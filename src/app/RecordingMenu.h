#pragma once

#include <QObject>

namespace varno::client {
class ConsoleClient;
}
class LogView;
class QAction;
class QWidget;

// "录制脚本…" in the display log's menu: what the window sends becomes a varno-run script.
class RecordingMenu : public QObject {
    Q_OBJECT
public:
    RecordingMenu(varno::client::ConsoleClient& client, LogView& logView, QWidget* window);

signals:
    void statusMessage(const QString& text);

private:
    void OnToggled(bool on);
    void SaveRecording();

    varno::client::ConsoleClient& m_client;
    QWidget* m_window;
    QAction* m_recordAction;        // checked while recording
    QAction* m_recordExpectsAction; // 录制应答检查: the answers become expects
};

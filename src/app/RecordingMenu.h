#pragma once

#include <QObject>

class Engine;
class LogView;
class QAction;
class QWidget;
class ScriptRecorder;

// "录制脚本…" in the display log's menu: what the window sends becomes a varno-run script.
class RecordingMenu : public QObject {
    Q_OBJECT
public:
    RecordingMenu(Engine& engine, LogView& logView, QWidget* window);

signals:
    void statusMessage(const QString& text);

private:
    void OnToggled(bool on);
    void SaveRecording();

    Engine& m_engine;
    QWidget* m_window;
    ScriptRecorder* m_recorder;
    QAction* m_recordAction;        // checked while recording
    QAction* m_recordExpectsAction; // 录制应答检查: the answers become expects
};

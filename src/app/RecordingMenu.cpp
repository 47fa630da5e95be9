#include "app/RecordingMenu.h"

#include "session/Engine.h"
#include "session/OutputFile.h"
#include "session/recording/ScriptRecorder.h"
#include "widgets/LogView.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QFileDialog>

RecordingMenu::RecordingMenu(Engine& engine, LogView& logView, QWidget* window)
    : QObject(window), m_engine(engine), m_window(window),
      m_recorder(new ScriptRecorder(engine.session(), window)),
      m_recordAction(new QAction(QStringLiteral("录制脚本…"), window)),
      m_recordExpectsAction(new QAction(QStringLiteral("录制应答检查"), window)) {
    m_recordAction->setObjectName(QStringLiteral("recordScript"));
    m_recordAction->setCheckable(true);
    m_recordExpectsAction->setObjectName(QStringLiteral("recordExpects"));
    m_recordExpectsAction->setCheckable(true);
    m_recordExpectsAction->setChecked(true);
    connect(m_recordAction, &QAction::toggled, this, &RecordingMenu::OnToggled);
    logView.AddMenuAction(m_recordAction);
    logView.AddMenuAction(m_recordExpectsAction);
}

void RecordingMenu::OnToggled(bool on) {
    if (on) {
        m_recorder->Start();
        emit statusMessage(QStringLiteral("正在录制脚本"));
        return;
    }
    // Whatever the engine is telling the recorder now is told before the recording ends.
    m_engine.Run([] {});
    m_recorder->Stop();
    SaveRecording();
}

void RecordingMenu::SaveRecording() {
    const QString path = QFileDialog::getSaveFileName(m_window, QStringLiteral("保存脚本"), QString(),
                                                      QStringLiteral("脚本 (*.txt)"));
    if (path.isEmpty())
        return;
    const QString why =
        varno::WriteOutputFile(path, m_recorder->Script(m_recordExpectsAction->isChecked()).toUtf8());
    if (!why.isEmpty()) {
        varno::ShowPrompt(m_window, QStringLiteral("无法保存脚本：\n%1\n%2").arg(path, why));
        return;
    }
    emit statusMessage(QStringLiteral("脚本已保存：%1").arg(path));
}

// "录制脚本…" in the display log's menu: what the window sends becomes a varno-run script.
#include "app/MainWindow.h"

#include "session/ScriptRecorder.h"
#include "widgets/LogView.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QFileDialog>
#include <QSaveFile>

void MainWindow::SetUpRecording() {
    m_recorder = new ScriptRecorder(*m_session, this);
    m_recordAction = new QAction(QStringLiteral("录制脚本…"), this);
    m_recordAction->setObjectName(QStringLiteral("recordScript"));
    m_recordAction->setCheckable(true);
    m_recordExpectsAction = new QAction(QStringLiteral("录制应答检查"), this);
    m_recordExpectsAction->setObjectName(QStringLiteral("recordExpects"));
    m_recordExpectsAction->setCheckable(true);
    // Ticked from the start, and connected to nothing: SaveRecording reads it when the script is
    // written, so a change made during a recording applies to the whole script.
    m_recordExpectsAction->setChecked(true);
    connect(m_recordAction, &QAction::toggled, this, [this](bool on) {
        if (on) {
            m_recorder->Start();
            ShowStatus(QStringLiteral("正在录制脚本"));
            return;
        }
        // The recorder stops before the file dialog opens, so the script ends at the untick and
        // not at the moment of saving.
        m_recorder->Stop();
        SaveRecording();
    });
    m_logView->AddMenuAction(m_recordAction);
    m_logView->AddMenuAction(m_recordExpectsAction);
}

void MainWindow::SaveRecording() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存脚本"), QString(),
                                                      QStringLiteral("脚本 (*.txt)"));
    // An empty path means the dialog was cancelled; no file is written.
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // The conditions run in order and stop at the first failure. QSaveFile writes to a temporary
    // file and replaces the target in commit(), so a failure at any step leaves an existing script
    // as it was. An empty script writes 0 bytes, which is not an error; only a negative result is.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(m_recorder->Script(m_recordExpectsAction->isChecked()).toUtf8()) < 0 || !file.commit()) {
        varno::ShowPrompt(this, QStringLiteral("无法保存脚本：\n%1\n%2").arg(path, file.errorString()));
        return;
    }
    ShowStatus(QStringLiteral("脚本已保存：%1").arg(path));
}

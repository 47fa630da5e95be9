#include "app/RecordingMenu.h"

#include "client/ConsoleClient.h"
#include "session/OutputFile.h"
#include "session/recording/ScriptRecorder.h"
#include "widgets/LastFolder.h"
#include "widgets/LogView.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>

namespace {

const QString kDialogName = QStringLiteral("saveScript");

} // namespace

RecordingMenu::RecordingMenu(varno::client::ConsoleClient& client, LogView& logView, QWidget* window)
    : QObject(window), m_client(client), m_window(window),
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
        m_client.Do(varno::client::StartScriptRecording{});
        emit statusMessage(QStringLiteral("正在录制脚本"));
        return;
    }
    m_client.Do(varno::client::StopScriptRecording{});
    SaveRecording();
}

// The save dialog offers a name of the hour and the choice how numbers in answers are matched.
void RecordingMenu::SaveRecording() {
    QFileDialog dialog(m_window, QStringLiteral("保存脚本"),
                       last_folder::Get(kDialogName, QDir::currentPath()), QStringLiteral("脚本 (*.txt)"));
    dialog.setObjectName(QStringLiteral("saveScriptDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog); // it holds the choice below
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QDateTime::currentDateTime().toString(QStringLiteral("'录制'yyyyMMdd-HHmmss'.txt'")));
    auto* loose = new QCheckBox(QStringLiteral("应答中的数字按任意数字匹配（\\d+）"), &dialog);
    loose->setObjectName(QStringLiteral("looseNumbers"));
    loose->setEnabled(m_recordExpectsAction->isChecked());
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(loose, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    last_folder::RememberFile(kDialogName, path);
    const ScriptRecorder::Options options{m_recordExpectsAction->isChecked(), loose->isChecked()};
    const QString why =
        varno::WriteOutputFile(path, m_client.Do(varno::client::GetRecordedScript{options}).toUtf8());
    if (!why.isEmpty()) {
        varno::ShowPrompt(m_window, QStringLiteral("无法保存脚本：\n%1\n%2").arg(path, why));
        return;
    }
    emit statusMessage(QStringLiteral("脚本已保存：%1").arg(path));
}

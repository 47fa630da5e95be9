// Closing while the display log cannot be written: nothing is thrown away unasked.
#include "app/MainWindow.h"

#include "session/Transcript.h"
#include "widgets/LastFolder.h"
#include "widgets/MessageBoxes.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

// Asks again until the transcript no longer fails or the operator quits anyway. Retry and saving
// elsewhere both return to the loop test, so an attempt that fails again brings the question back.
// When nothing is failing, no box appears.
void MainWindow::ResolveUnsavedLogBeforeClosing() {
    while (m_transcript->failing()) {
        // The box is built afresh on each pass, so the line count and error text are those of the
        // latest attempt.
        QMessageBox box(
            QMessageBox::Question, QStringLiteral("提示信息"),
            QStringLiteral("数据解析区还有 %1 行没有写入文件：\n%2\n\n重试、保存到其他文件夹，还是仍然退出？")
                .arg(m_transcript->dailyLog().unwrittenLines())
                .arg(m_transcript->dailyLog().lastSave().error),
            QMessageBox::Retry | QMessageBox::Save | QMessageBox::Discard, this);
        box.button(QMessageBox::Retry)->setText(QStringLiteral("重试"));
        box.button(QMessageBox::Save)->setText(QStringLiteral("保存到其他文件夹..."));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("仍然退出"));
        box.setDefaultButton(QMessageBox::Retry);
        box.exec();
        if (box.clickedButton() == box.button(QMessageBox::Retry)) {
            SaveDisplayLog();
        } else if (box.clickedButton() == box.button(QMessageBox::Save)) {
            const QString folder =
                QFileDialog::getExistingDirectory(this, QStringLiteral("保存数据到文件夹"),
                                                  last_folder::Get(QStringLiteral("save"), QString()));
            last_folder::RememberFolder(QStringLiteral("save"), folder);
            // A cancelled folder dialog gives an empty path: nothing is saved and the question
            // returns.
            if (!folder.isEmpty())
                m_transcript->SaveInto(folder);
        } else {
            WriteUnsavedLogToFallback();
            // Leaves the loop directly, because the transcript may still count as failing after
            // the fallback and the question would come back.
            return;
        }
    }
}

// Quitting anyway still keeps the text: in the user's state folder, and says where.
void MainWindow::WriteUnsavedLogToFallback() {
    // The result names the target file on failure too, so both messages can say where the text was
    // meant to go.
    const varno::DailyLog::SaveResult saved = m_transcript->SaveUnwrittenToFallback();
    if (saved.ok)
        varno::ShowPrompt(this, QStringLiteral("未写入的数据已保存到：\n") + saved.file);
    else
        varno::ShowPrompt(this,
                          QStringLiteral("未写入的数据无法保存到：\n%1\n%2").arg(saved.file, saved.error));
}

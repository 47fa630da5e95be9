// Saving the display log into the day's file.
#include "app/MainWindow.h"

#include "session/Transcript.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/MessageBoxes.h"

#include <QDir>

namespace {

QString SavedMessage(const varno::DailyLog::SaveResult& saved) {
    if (saved.lines == 0)
        return QStringLiteral("没有未保存的行");
    return QStringLiteral("已保存 %1 行到 %2")
        .arg(saved.lines)
        .arg(QDir::current().relativeFilePath(saved.file));
}

} // namespace

void MainWindow::ShowStatus(const QString& text) {
    m_statusBar->ShowMessage(text);
}

void MainWindow::ShowDrops(const QString& totals) {
    m_statusBar->ShowDrops(totals);
}

void MainWindow::ReportSaveFailure(const QString& error) {
    varno::ShowPrompt(this, error);
    varno::ShowPrompt(this, QStringLiteral("错误！"));
}

// A failing disk shows once per streak from the flushes, on every save asked for.
void MainWindow::BindTranscript() {
    connect(m_transcript, &varno::Transcript::saved, this,
            [this](const varno::DailyLog::SaveResult& saved) { ShowStatus(SavedMessage(saved)); });
    connect(m_transcript, &varno::Transcript::failed, this, &MainWindow::ReportSaveFailure);
}

void MainWindow::SaveDisplayLog() {
    m_transcript->Save();
}

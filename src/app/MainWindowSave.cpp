// Saving the display log into the day's file.
#include "app/MainWindow.h"

#include "session/DailyLog.h"
#include "session/LogFolder.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/DisplayLog.h"
#include "widgets/MessageBoxes.h"

#include <QDateTime>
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

bool MainWindow::SaveDisplayLogInto(const QString& folder) {
    const varno::DailyLog::SaveResult saved = m_log->dailyLog().Save(folder, QDateTime::currentDateTime());
    m_saveFailing = !saved.ok;
    if (m_saveFailing) {
        ReportSaveFailure(saved.error);
        return false;
    }
    ShowStatus(SavedMessage(saved));
    return true;
}

// A save writes only what no earlier save wrote, so pressing it twice costs a trailer.
void MainWindow::SaveDisplayLog() {
    SaveDisplayLogInto(varno::LogFolderPath());
}

// The once-a-second flush at 1000 new lines reports a failing disk once, not every second;
// what it could not write waits for the next save.
void MainWindow::FlushFullDisplay() {
    const bool wasFailing = m_saveFailing;
    const varno::DailyLog::SaveResult saved =
        m_log->dailyLog().Save(varno::LogFolderPath(), QDateTime::currentDateTime());
    m_saveFailing = !saved.ok;
    if (saved.ok)
        ShowStatus(SavedMessage(saved));
    else if (!wasFailing)
        ReportSaveFailure(saved.error);
}

// Long lines under a flood: what piles up between saves goes out early, without a trailer.
// While saving fails, the once-a-second flush retries instead.
void MainWindow::WriteDisplayLogAhead() {
    if (m_saveFailing)
        return;
    const varno::DailyLog::SaveResult written =
        m_log->dailyLog().WriteAhead(varno::LogFolderPath(), QDate::currentDate());
    m_saveFailing = !written.ok;
    if (m_saveFailing)
        ReportSaveFailure(written.error);
}

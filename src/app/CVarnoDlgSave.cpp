// Saving the display log into the day's file.
#include "app/CVarnoDlg.h"

#include "session/DailyLog.h"
#include "session/LegacyText.h"
#include "widgets/DisplayLog.h"
#include "widgets/MessageBoxes.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>

namespace {

QString SavedMessage(const varno::DailyLog::SaveResult& saved) {
    return QStringLiteral("已保存 %1 行到 %2")
        .arg(saved.lines)
        .arg(QDir::current().relativeFilePath(saved.file));
}

} // namespace

void CVarnoDlg::ShowStatus(const QString& text) {
    m_statusLine->setText(m_dropStatus.isEmpty() || text.isEmpty()
                              ? text + m_dropStatus
                              : text + QStringLiteral("；") + m_dropStatus);
    m_statusLine->setToolTip(m_statusLine->text());
}

void CVarnoDlg::ReportSaveFailure(const QString& error) {
    varno::ShowPrompt(this, error);
    varno::ShowPrompt(this, QStringLiteral("错误！"));
}

bool CVarnoDlg::SaveDisplayLogInto(const QString& folder) {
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
void CVarnoDlg::SaveDisplayLog() {
    SaveDisplayLogInto(varno::LogFolderPath());
}

// The once-a-second flush at 1000 new lines reports a failing disk once, not every second;
// what it could not write waits for the next save.
void CVarnoDlg::FlushFullDisplay() {
    const bool wasFailing = m_saveFailing;
    const varno::DailyLog::SaveResult saved =
        m_log->dailyLog().Save(varno::LogFolderPath(), QDateTime::currentDateTime());
    m_saveFailing = !saved.ok;
    if (saved.ok)
        ShowStatus(SavedMessage(saved));
    else if (!wasFailing)
        ReportSaveFailure(saved.error);
}

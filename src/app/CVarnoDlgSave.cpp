// Saving the display log into the day's file.
#include "app/CVarnoDlg.h"

#include "session/LegacyText.h"
#include "widgets/DisplayLog.h"
#include "widgets/MessageBoxes.h"

#include <QDateTime>
#include <QFile>

namespace {

QString Trailer(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("\r\n/*************保存的时间节点 %1-%2-%3 %4:%5:%6****************/\r\n")
        .arg(d.year(), 4, 10, QChar(u' '))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(t.hour(), 2, 10, QChar(u'0'))
        .arg(t.minute(), 2, 10, QChar(u'0'))
        .arg(t.second(), 2, 10, QChar(u'0'));
}

} // namespace

// Appends the complete display log and a time trailer to log/dataYYYYMMDD.txt. Opened for
// appending rather than seeking to the end, so a file that cannot seek still takes the text,
// and unbuffered, so a full disk fails the write itself and is reported with its reason.
bool CVarnoDlg::WriteDisplayLog(QString* error) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString folder = varno::LogFolder();
    if (folder.isEmpty()) {
        *error = QStringLiteral("无法创建文件夹 log");
        return false;
    }
    QFile file(folder + QStringLiteral("/data") + now.toString(QStringLiteral("yyyyMMdd")) +
               QStringLiteral(".txt"));
    const QByteArray bytes = varno::ToLegacyCodePage(m_log->CompleteText() + Trailer(now));
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) &&
                         file.write(bytes) == bytes.size() && file.flush();
    if (!written)
        *error = file.errorString();
    return written;
}

void CVarnoDlg::ReportSaveFailure(const QString& error) {
    varno::ShowPrompt(this, error);
    varno::ShowPrompt(this, QStringLiteral("错误！"));
}

void CVarnoDlg::SaveDisplayLog() {
    QString error;
    m_saveFailing = !WriteDisplayLog(&error);
    if (m_saveFailing)
        ReportSaveFailure(error);
}

// The once-a-second flush empties the display only when its text is safely on disk,
// and reports a failing disk once, not every second.
void CVarnoDlg::FlushFullDisplay() {
    QString error;
    const bool wasFailing = m_saveFailing;
    m_saveFailing = !WriteDisplayLog(&error);
    if (!m_saveFailing) {
        m_log->ClearCompleteLog();
        return;
    }
    if (!wasFailing)
        ReportSaveFailure(error);
}

/*
 * Turns the client's log events into operator messages and settles unwritten log text before the
 * window closes. During the run, a LogSaved event becomes status text and a LogFailed event
 * becomes boxes. At close, SaveBeforeClosing saves once and, if the log state still reports
 * failure, loops over a question box until a save works or the operator quits anyway, which writes
 * the rest to a fallback file.
 */
#include "app/TranscriptBinder.h"

#include "client/ConsoleClient.h"
#include "session/transcript/Transcript.h"
#include "widgets/LastFolder.h"
#include "widgets/MessageBoxes.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QString SavedMessage(const varno::DailyLog::SaveResult& saved) {
    if (saved.lines == 0)
        return QStringLiteral("没有未保存的行");
    // The path is filled in last, so a percent sign in a folder name is not taken for a place
    // marker. It is shown relative to the current directory.
    const QString message = QStringLiteral("已保存 %1 行到 %2")
                                .arg(saved.lines)
                                .arg(QDir::current().relativeFilePath(saved.file));
    // A file of exactly kLargeFileBytes still gets the plain message; the note needs at least one
    // byte more.
    if (saved.fileBytes <= varno::DailyLog::kLargeFileBytes)
        return message;
    return message + QStringLiteral("（当日文件已超过 1 GB）");
}

} // namespace

namespace vc = varno::client;

// A failing disk shows once per streak from the flushes, on every save asked for.
TranscriptBinder::TranscriptBinder(varno::client::ConsoleClient& client, QWidget* window)
    : QObject(window), m_client(client), m_window(window) {
    client.On<vc::LogSaved>(this,
                            [this](const vc::LogSaved& e) { emit statusMessage(SavedMessage(e.result)); });
    client.On<vc::LogFailed>(this, [this](const vc::LogFailed& e) { ReportSaveFailure(e.error); });
}

void TranscriptBinder::ReportSaveFailure(const QString& error) {
    varno::ShowPrompt(m_window, error);
    varno::ShowPrompt(m_window, QStringLiteral("错误！"));
}

void TranscriptBinder::SaveBeforeClosing() {
    m_client.Do(vc::SaveLog{});
    // Success is judged by the log's state, not by what the save returned, and the same state
    // drives the loop in ResolveUnsavedLog.
    if (m_client.Do(vc::GetLogState{}).failing)
        ResolveUnsavedLog();
}

void TranscriptBinder::ResolveUnsavedLog() {
    // The state is fetched again after each answer, so the line count and error in the next box
    // belong to the latest attempt, and a save that worked ends the loop without another question.
    for (vc::LogState state = m_client.Do(vc::GetLogState{}); state.failing;
         state = m_client.Do(vc::GetLogState{})) {
        // Refers into state, which is replaced only after the loop body ends, so it stays valid
        // for the whole pass.
        const varno::DayFileWriter::Backlog& backlog = state.backlog;
        QMessageBox box(
            QMessageBox::Question, QStringLiteral("提示信息"),
            QStringLiteral("数据解析区还有 %1 行没有写入文件：\n%2\n\n重试、保存到其他文件夹，还是仍然退出？")
                .arg(backlog.lines)
                .arg(backlog.lastSave.error),
            QMessageBox::Retry | QMessageBox::Save | QMessageBox::Discard, m_window);
        box.button(QMessageBox::Retry)->setText(QStringLiteral("重试"));
        box.button(QMessageBox::Save)->setText(QStringLiteral("保存到其他文件夹..."));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("仍然退出"));
        box.setDefaultButton(QMessageBox::Retry);
        box.exec();
        if (box.clickedButton() == box.button(QMessageBox::Retry)) {
            m_client.Do(vc::SaveLog{});
        } else if (box.clickedButton() == box.button(QMessageBox::Save)) {
            const QString folder =
                QFileDialog::getExistingDirectory(m_window, QStringLiteral("保存数据到文件夹"),
                                                  last_folder::Get(QStringLiteral("save"), QString()));
            last_folder::RememberFolder(QStringLiteral("save"), folder);
            // Cancelling the folder dialog gives an empty string: nothing is saved, the log is
            // still failing, and the question comes up again.
            if (!folder.isEmpty())
                m_client.Do(vc::SaveLogInto{folder});
        } else {
            // The explicit return is needed because the loop otherwise ends only when the log
            // stops failing, and the operator has chosen to leave regardless.
            WriteUnsavedLogToFallback();
            return;
        }
    }
}

// Quitting anyway still keeps the text: in the user's state folder, and says where.
void TranscriptBinder::WriteUnsavedLogToFallback() {
    // The result carries the file path on failure as well, so both messages can name the place
    // that was tried.
    const varno::DailyLog::SaveResult saved = m_client.Do(vc::SaveUnwrittenLog{});
    if (saved.ok)
        varno::ShowPrompt(m_window, QStringLiteral("未写入的数据已保存到：\n") + saved.file);
    else
        varno::ShowPrompt(m_window,
                          QStringLiteral("未写入的数据无法保存到：\n%1\n%2").arg(saved.file, saved.error));
}

// The capture toggle in the display log's menu: every frame of the links into a pcapng file.
#include "app/MainWindow.h"

#include "session/CaptureRecorder.h"
#include "widgets/LogView.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QSignalBlocker>

namespace {

// Shortens a path for messages by taking it relative to the working directory: from /data, the
// file /data/a.pcapng is shown as a.pcapng.
QString Shown(const QString& path) {
    return QDir::current().relativeFilePath(path);
}

} // namespace

void MainWindow::SetUpCapture() {
    m_captureAction = new QAction(QStringLiteral("抓包"), this);
    m_captureAction->setObjectName(QStringLiteral("captureToggle"));
    m_captureAction->setCheckable(true);
    // The signal follows every change of the tick, by the operator or by code, which is why
    // ShowCaptureChecked has to silence it.
    connect(m_captureAction, &QAction::toggled, this, [this](bool on) {
        if (on)
            StartCapture();
        else
            StopCapture();
    });
    connect(m_session, &ConsoleSession::captureFailed, this, &MainWindow::OnCaptureFailed);
    m_logView->AddMenuAction(m_captureAction);
}

void MainWindow::StartCapture() {
    const QString path =
        varno::CaptureRecorder::DefaultPath(QDir::currentPath(), QDateTime::currentDateTime());
    QString error;
    // On failure the action is already ticked, so the tick is taken back before the prompt opens.
    if (!m_session->StartCapture(path, &error)) {
        ShowCaptureChecked(false);
        varno::ShowPrompt(this, QStringLiteral("无法抓包：\n%1\n%2").arg(Shown(path), error));
        return;
    }
    ShowStatus(QStringLiteral("正在抓包：%1").arg(Shown(path)));
}

void MainWindow::StopCapture() {
    // With no capture running there is no frame count to report, and the status bar keeps its
    // message.
    if (!m_session->capturing())
        return;
    const qint64 frames = m_session->StopCapture();
    ShowStatus(QStringLiteral("抓包结束：%1 帧，%2").arg(frames).arg(Shown(m_session->capturePath())));
}

// A write failed (disk full): the toggle must not claim a capture that has ended.
void MainWindow::OnCaptureFailed(const QString& reason, qint64 frames) {
    // The capture is already over, so only the tick is corrected; StopCapture is not involved and
    // the message about the interruption stays.
    ShowCaptureChecked(false);
    const QString path = Shown(m_session->capturePath());
    ShowStatus(QStringLiteral("抓包中断：%1 帧，%2").arg(frames).arg(path));
    varno::ShowPrompt(this, QStringLiteral("抓包中断：\n%1\n%2").arg(path, reason));
}

void MainWindow::ShowCaptureChecked(bool on) {
    // Without the blocker, clearing the tick would emit toggled and run StopCapture. The blocker
    // ends with this scope, so later clicks work as usual.
    const QSignalBlocker quiet(m_captureAction);
    m_captureAction->setChecked(on);
}

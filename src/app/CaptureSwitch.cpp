#include "app/CaptureSwitch.h"

#include "client/ConsoleClient.h"
#include "session/recording/CaptureRecorder.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QSignalBlocker>
#include <QWidget>

namespace {

QString Shown(const QString& path) {
    return QDir::current().relativeFilePath(path);
}

} // namespace

CaptureSwitch::CaptureSwitch(varno::client::ConsoleClient& client, QWidget* window)
    : QObject(window), m_client(client), m_window(window),
      m_action(new QAction(QStringLiteral("抓包"), window)) {
    m_action->setObjectName(QStringLiteral("captureToggle"));
    m_action->setCheckable(true);
    connect(m_action, &QAction::toggled, this, [this](bool on) {
        if (on)
            Start();
        else
            OnStopped();
    });
    client.On<varno::client::CaptureFailed>(
        this, [this](const varno::client::CaptureFailed& e) { OnFailed(e.reason, e.records); });
}

// Qt emits toggled only on a change, so with the action already unchecked this does nothing.
void CaptureSwitch::Stop() {
    m_action->setChecked(false);
}

void CaptureSwitch::Start() {
    const QString path =
        varno::CaptureRecorder::DefaultPath(QDir::currentPath(), QDateTime::currentDateTime());
    const auto [started, error] = m_client.Do(varno::client::StartCapture{path});
    if (!started) {
        ShowChecked(false);
        varno::ShowPrompt(m_window, QStringLiteral("无法抓包：\n%1\n%2").arg(Shown(path), error));
        return;
    }
    emit statusMessage(QStringLiteral("正在抓包：%1").arg(Shown(path)));
}

void CaptureSwitch::OnStopped() {
    const varno::client::CaptureStopped stopped = m_client.Do(varno::client::StopCapture{});
    if (!stopped.wasOn)
        return;
    emit statusMessage(QStringLiteral("抓包结束：%1 帧，%2").arg(stopped.frames).arg(Shown(stopped.path)));
}

// A write failed (disk full): the toggle must not claim a capture that has ended.
void CaptureSwitch::OnFailed(const QString& reason, qint64 frames) {
    ShowChecked(false);
    const QString path = Shown(m_client.Do(varno::client::GetCapturePath{}));
    emit statusMessage(QStringLiteral("抓包中断：%1 帧，%2").arg(frames).arg(path));
    varno::ShowPrompt(m_window, QStringLiteral("抓包中断：\n%1\n%2").arg(path, reason));
}

void CaptureSwitch::ShowChecked(bool on) {
    // Without the blocker, unchecking here would emit toggled and run OnStopped for a capture that
    // never started or has already ended.
    const QSignalBlocker quiet(m_action);
    m_action->setChecked(on);
}

#include "app/CaptureSwitch.h"

#include "session/ConsoleSession.h"
#include "session/Engine.h"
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

CaptureSwitch::CaptureSwitch(Engine& engine, QWidget* window)
    : QObject(window), m_engine(engine), m_session(engine.session()), m_window(window),
      m_action(new QAction(QStringLiteral("抓包"), window)) {
    m_action->setObjectName(QStringLiteral("captureToggle"));
    m_action->setCheckable(true);
    connect(m_action, &QAction::toggled, this, [this](bool on) {
        if (on)
            Start();
        else
            OnStopped();
    });
    connect(&m_session, &ConsoleSession::captureFailed, this, &CaptureSwitch::OnFailed);
}

void CaptureSwitch::Stop() {
    m_action->setChecked(false);
}

void CaptureSwitch::Start() {
    const QString path =
        varno::CaptureRecorder::DefaultPath(QDir::currentPath(), QDateTime::currentDateTime());
    const auto [started, error] =
        m_engine.Try([this, path](QString* reason) { return m_session.StartCapture(path, reason); });
    if (!started) {
        ShowChecked(false);
        varno::ShowPrompt(m_window, QStringLiteral("无法抓包：\n%1\n%2").arg(Shown(path), error));
        return;
    }
    emit statusMessage(QStringLiteral("正在抓包：%1").arg(Shown(path)));
}

void CaptureSwitch::OnStopped() {
    struct Stopped {
        bool wasOn = false;
        qint64 frames = 0;
        QString path;
    };
    const Stopped stopped = m_engine.Get([this] {
        if (!m_session.capturing())
            return Stopped{};
        const qint64 frames = m_session.StopCapture();
        return Stopped{true, frames, m_session.capturePath()};
    });
    if (!stopped.wasOn)
        return;
    emit statusMessage(QStringLiteral("抓包结束：%1 帧，%2").arg(stopped.frames).arg(Shown(stopped.path)));
}

// A write failed (disk full): the toggle must not claim a capture that has ended.
void CaptureSwitch::OnFailed(const QString& reason, qint64 frames) {
    ShowChecked(false);
    const QString path = Shown(m_engine.Get([this] { return m_session.capturePath(); }));
    emit statusMessage(QStringLiteral("抓包中断：%1 帧，%2").arg(frames).arg(path));
    varno::ShowPrompt(m_window, QStringLiteral("抓包中断：\n%1\n%2").arg(path, reason));
}

void CaptureSwitch::ShowChecked(bool on) {
    const QSignalBlocker quiet(m_action);
    m_action->setChecked(on);
}

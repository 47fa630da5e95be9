#include "session/CloneController.h"

#include "protocol/uplink/UplinkDecoder.h"
#include "session/ConsoleSession.h"
#include "session/LegacyText.h"

#include <QDir>

using Kind = varno::CloneEffect::Kind;

CloneController::CloneController(ConsoleSession& session) : QObject(&session), m_session(session) {
    m_retryTimer.setInterval(varno::CloneTransfer::kRetryPeriodMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &CloneController::OnRetryTick);
}

void CloneController::OnReadPressed() {
    Apply(m_transfer.OnReadPressed(m_session.linkMode()));
}

void CloneController::OnWritePressed() {
    Apply(m_transfer.OnWritePressed(m_session.linkMode()));
}

// A new choice replaces the source; cancelling the dialog keeps the one open.
void CloneController::OnOpenSourcePressed() {
    if (!m_chooseFile)
        return;
    const QString path = m_chooseFile(nullptr);
    if (path.isEmpty())
        return;
    OpenSource(path);
}

void CloneController::OpenSource(const QString& path) {
    m_source.close();
    m_source.setFileName(path);
    if (!m_source.open(QIODevice::ReadOnly)) {
        m_transfer.OnSourceLost();
        emit m_session.prompt(QStringLiteral("无法打开克隆文件！"));
        return;
    }
    m_transfer.OnSourceOpened([this](char* buffer, std::size_t size) -> std::size_t {
        const qint64 got = m_source.read(buffer, static_cast<qint64>(size));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    });
}

void CloneController::OnDecodedFrame(const varno::CloneSteps& steps, varno::ByteView frame) {
    if (steps.storeFrame)
        OnCloneFrame(frame);
    if (steps.readStep)
        OnProcessEnd();
    if (steps.writeStep)
        OnBasicAnswer(frame[9], frame[10]);
}

void CloneController::OnCloneFrame(varno::ByteView frame) {
    Apply(m_transfer.OnCloneFrame(frame));
}

void CloneController::OnProcessEnd() {
    Apply(m_transfer.OnProcessEnd(m_session.linkMode()));
}

void CloneController::OnBasicAnswer(std::uint8_t byte9, std::uint8_t byte10) {
    Apply(m_transfer.OnBasicAnswer(m_session.linkMode(), byte9, byte10));
}

void CloneController::OnRetryTick() {
    Apply(m_transfer.OnTick(m_session.linkMode()));
}

varno::CloneCursor CloneController::cursor() const {
    // A snapshot for the decoder, to be taken anew for each frame because the transfer moves on
    // between frames.
    return {m_transfer.writing(), m_transfer.writeHigh(), m_transfer.writeLow(), m_transfer.groupStored()};
}

QString CloneController::TakeDeferredEchoes() {
    return QString::fromStdString(m_transfer.TakeDeferredEchoes());
}

// A failed step ends the list: the transfer decides what follows from the failure.
void CloneController::Apply(const varno::CloneEffects& effects) {
    for (const varno::CloneEffect& effect : effects) {
        if (!Run(effect)) {
            // The remaining effects are dropped: in a list of Send and then StartRetryTimer, a
            // refused send leaves the timer untouched unless the follow-up effects start it.
            Apply(m_transfer.OnEffectFailed(effect));
            return;
        }
    }
}

bool CloneController::Run(const varno::CloneEffect& effect) {
    switch (effect.kind) {
    case Kind::Echo:
        m_session.Echo(static_cast<int>(effect.bytes.size()), &effect.bytes,
                       QString::fromStdString(effect.text));
        return true;
    case Kind::Send:
        return m_session.TransmitRaw(effect.bytes);
    case Kind::ShowMessage:
        emit m_session.prompt(QString::fromStdString(effect.text));
        return true;
    case Kind::StartRetryTimer:
        m_retryTimer.start();
        return true;
    case Kind::StopRetryTimer:
        m_retryTimer.stop();
        return true;
    case Kind::CreateReadFile:
        return CreateReadFile(QString::fromStdString(effect.text));
    case Kind::AppendReadLine:
        return AppendReadLine(effect.text);
    case Kind::CloseReadFile:
        m_readFile.close();
        return true;
    case Kind::CloseSource:
        m_source.close();
        return true;
    }
    return true;
}

// Appends to a file of the same name instead of truncating it; the name carries the
// second of creation, so this only happens when two reads start within one second.
bool CloneController::CreateReadFile(const QString& name) {
    m_readFile.close();
    if (!QDir().mkpath(QString::fromUtf16(varno::kLogFolderName)))
        return false;
    m_readFile.setFileName(varno::LogFilePath(name));
    return m_readFile.open(QIODevice::ReadWrite | QIODevice::Append);
}

// Each line reaches the disk at once, so a read cut short keeps every stored position.
bool CloneController::AppendReadLine(const std::string& line) {
    if (!m_readFile.isOpen())
        return false;
    const auto size = static_cast<qint64>(line.size());
    // A partly written line counts as a failure, just as a failed flush does.
    return m_readFile.write(line.data(), size) == size && m_readFile.flush();
}

#include "session/clone/CloneController.h"

#include "protocol/uplink/UplinkDecoder.h"
#include "session/clone/CloneEngine.h"
#include "session/transcript/LogFolder.h"

#include <QDir>
#include <QFileInfo>

using Kind = varno::CloneEffect::Kind;

namespace {

// A read file name is taken by at most this many reads started within one second.
constexpr int kNameVariants = 100;

QString LogPath(const QString& folder, const std::string& name) {
    return varno::LogFilePath(folder, QString::fromStdString(name));
}

// Empty when path may be read as a clone source, else the box's text.
QString WhyNotCloneSource(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("无法打开克隆文件：不是普通文件！");
    if (info.size() > varno::kCloneFileMaxBytes)
        return QStringLiteral("无法打开克隆文件：文件大于 %1 MiB，不是克隆数据！")
            .arg(varno::kCloneFileMaxBytes >> 20);
    return {};
}

} // namespace

CloneController::CloneController(CloneEngine& engine, QObject* parent, QString logFolder)
    : QObject(parent), m_engine(engine), m_logFolder(std::move(logFolder)) {
    m_retryTimer.setInterval(varno::CloneTransfer::kRetryPeriodMs);
    m_writeRetryTimer.setInterval(varno::CloneTransfer::kRetryPeriodMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &CloneController::OnRetryTick);
    connect(&m_writeRetryTimer, &QTimer::timeout, this, &CloneController::OnWriteRetryTick);
}

void CloneController::OnReadPressed() {
    Apply(m_transfer.OnReadPressed(m_engine.linkMode()));
}

void CloneController::OnWritePressed() {
    Apply(m_transfer.OnWritePressed(m_engine.linkMode()));
}

// Checked whole before anything is written, so only a file of bounded size is read: a
// device or FIFO (/dev/zero) would never end.
void CloneController::OpenSource(const QString& path) {
    m_source.close();
    m_source.setFileName(path);
    if (const QString why = WhyNotCloneSource(path); !why.isEmpty()) {
        m_transfer.OnSourceLost();
        m_engine.Prompt(why);
        return;
    }
    if (!m_source.open(QIODevice::ReadOnly)) {
        m_transfer.OnSourceLost();
        m_engine.Prompt(QStringLiteral("无法打开克隆文件！"));
        return;
    }
    const auto pull = [this](char* buffer, std::size_t size) -> std::size_t {
        const qint64 got = m_source.read(buffer, static_cast<qint64>(size));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    };
    const varno::CloneSourceCheck check = varno::CheckCloneSource(pull);
    if (!m_source.seek(0)) {
        m_source.close();
        m_transfer.OnSourceLost();
        m_engine.Prompt(QStringLiteral("无法打开克隆文件！"));
        return;
    }
    m_transfer.OnSourceOpened(pull, check);
}

void CloneController::OnDecodedFrame(const varno::CloneSteps& steps, varno::ByteView frame) {
    if (steps.storeFrame)
        OnCloneFrame(frame);
    if (steps.readStep)
        OnProcessEnd();
    if (steps.writeStep)
        OnBasicAnswer(frame[9], frame[10]);
    if (steps.writeRefused)
        OnWriteRefused();
}

void CloneController::OnCloneFrame(varno::ByteView frame) {
    Apply(m_transfer.OnCloneFrame(frame));
}

void CloneController::OnProcessEnd() {
    Apply(m_transfer.OnProcessEnd(m_engine.linkMode()));
}

void CloneController::OnBasicAnswer(std::uint8_t byte9, std::uint8_t byte10) {
    Apply(m_transfer.OnBasicAnswer(m_engine.linkMode(), byte9, byte10));
}

void CloneController::OnWriteRefused() {
    Apply(m_transfer.OnWriteRefused());
}

void CloneController::OnLinkLost() {
    Apply(m_transfer.OnLinkLost());
}

void CloneController::OnRetryTick() {
    Apply(m_transfer.OnTick(m_engine.linkMode()));
}

void CloneController::OnWriteRetryTick() {
    Apply(m_transfer.OnWriteTick(m_engine.linkMode()));
}

varno::CloneCursor CloneController::cursor() const {
    return {m_transfer.writing(), m_transfer.writeHigh(), m_transfer.writeLow(), m_transfer.groupStored()};
}

QString CloneController::TakeDeferredEchoes() {
    return QString::fromStdString(m_transfer.TakeDeferredEchoes());
}

// A failed step ends the list: the transfer decides what follows from the failure.
void CloneController::Apply(const varno::CloneEffects& effects) {
    for (const varno::CloneEffect& effect : effects) {
        if (!Run(effect)) {
            Apply(m_transfer.OnEffectFailed(effect));
            return;
        }
    }
    ReportProgress();
}

void CloneController::ReportProgress() {
    const varno::CloneProgress read = m_transfer.readProgress();
    if (read != m_readShown && (read.running || m_readShown.running))
        emit progressChanged(0, read.done, read.total, read.running);
    m_readShown = read;
    const varno::CloneProgress write = m_transfer.writeProgress();
    if (write != m_writeShown && (write.running || m_writeShown.running))
        emit progressChanged(1, write.done, write.total, write.running);
    m_writeShown = write;
}

QString CloneController::WithFileName(const varno::CloneEffect& message) const {
    const QString text = QString::fromStdString(message.text);
    if (!message.namesFile)
        return text;
    const QFile& file = message.side == varno::CloneEffect::Side::Read ? m_readFile : m_source;
    return text + QStringLiteral("\n文件：") + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

bool CloneController::Run(const varno::CloneEffect& effect) {
    switch (effect.kind) {
    case Kind::Echo:
        m_engine.Echo(static_cast<int>(effect.bytes.size()), &effect.bytes,
                      QString::fromStdString(effect.text));
        return true;
    case Kind::Send:
        return m_engine.TransmitRaw(effect.bytes);
    case Kind::ShowMessage:
        m_engine.Prompt(WithFileName(effect));
        return true;
    case Kind::Ask:
        emit shortSourceQuestion(QString::fromStdString(effect.text));
        return true;
    case Kind::StartRetryTimer:
        TimerOf(effect.side).start();
        return true;
    case Kind::StopRetryTimer:
        TimerOf(effect.side).stop();
        return true;
    case Kind::CreateReadFile:
        return CreateReadFile(effect.text);
    case Kind::AppendReadLine:
        return AppendReadLine(effect.text);
    case Kind::CloseReadFile:
        m_readFile.close();
        return true;
    case Kind::MarkReadFileUnfinished:
        return MarkReadFileUnfinished();
    case Kind::CloseSource:
        m_source.close();
        return true;
    }
    return true;
}

QTimer& CloneController::TimerOf(varno::CloneEffect::Side side) {
    return side == varno::CloneEffect::Side::Read ? m_retryTimer : m_writeRetryTimer;
}

// The answer is read after the box closed, from the link as it is then.
void CloneController::AnswerShortSource(bool write) {
    Apply(m_transfer.OnShortSourceAnswered(m_engine.linkMode(), write));
}

// Every read gets a file of its own: the name carries the second of creation, and a second
// read within that second takes the next numbered name. A name whose unfinished form exists
// is taken too, so marking this read unfinished later finds its name free.
bool CloneController::CreateReadFile(const std::string& name) {
    m_readFile.close();
    if (varno::MakeLogFolder(m_logFolder).isEmpty())
        return false;
    for (int variant = 1; variant <= kNameVariants; ++variant) {
        const std::string candidate =
            variant == 1 ? name : varno::MarkedCloneFileName(name, std::to_string(variant));
        if (QFile::exists(
                LogPath(m_logFolder, varno::MarkedCloneFileName(candidate, varno::kUnfinishedMark))))
            continue;
        m_readFile.setFileName(LogPath(m_logFolder, candidate));
        if (m_readFile.open(QIODevice::ReadWrite | QIODevice::NewOnly))
            return true;
        if (!m_readFile.exists())
            return false;
    }
    return false;
}

bool CloneController::MarkReadFileUnfinished() {
    m_readFile.close();
    const QString path = m_readFile.fileName();
    const QString name = QFileInfo(path).fileName();
    const std::string marked = varno::MarkedCloneFileName(name.toStdString(), varno::kUnfinishedMark);
    const QString markedPath = QFileInfo(path).dir().filePath(QString::fromStdString(marked));
    if (!QFile::rename(path, markedPath))
        return false;
    m_readFile.setFileName(markedPath); // the end message names the file as it now is
    return true;
}

// Each line reaches the disk at once, so a read cut short keeps every stored position.
bool CloneController::AppendReadLine(const std::string& line) {
    if (!m_readFile.isOpen())
        return false;
    const auto size = static_cast<qint64>(line.size());
    return m_readFile.write(line.data(), size) == size && m_readFile.flush();
}

#include "app/CloneController.h"

#include "app/CVarnoDlg.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "widgets/MessageBoxes.h"

#include <QDir>
#include <QFileDialog>

namespace {

const QString kLogFolder = QStringLiteral("log");

// Clone files are written to log/ and named 档案数据<date>-<time>.txt, so that is where
// the operator looks first. Qt takes only ASCII in a filter's pattern; the dash of the
// time stamp tells clone files from the day's logs (dataYYYYMMDD.txt) and param.txt.
QString ChooseExistingFile(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QString(), QDir::current().absoluteFilePath(kLogFolder),
                                        QStringLiteral("克隆数据文件 (*-*.txt);;所有文件 (*)"));
}

} // namespace

using Kind = varno::CloneEffect::Kind;

CloneController::CloneController(CVarnoDlg& main)
    : QObject(&main), m_main(main), m_chooseFile(ChooseExistingFile) {
    m_retryTimer.setInterval(varno::CloneTransfer::kRetryPeriodMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &CloneController::OnRetryTick);
}

void CloneController::OnReadPressed() {
    Apply(m_transfer.OnReadPressed(m_main.linkMode()));
}

void CloneController::OnWritePressed() {
    Apply(m_transfer.OnWritePressed(m_main.linkMode()));
}

// A new choice replaces the source; cancelling the dialog keeps the one open.
void CloneController::OnOpenSourcePressed() {
    const QString path = m_chooseFile(&m_main);
    if (path.isEmpty())
        return;
    m_source.close();
    m_source.setFileName(path);
    if (!m_source.open(QIODevice::ReadOnly)) {
        m_transfer.OnSourceLost();
        varno::ShowPrompt(&m_main, QStringLiteral("无法打开克隆文件！"));
        return;
    }
    m_transfer.OnSourceOpened([this](char* buffer, std::size_t size) -> std::size_t {
        const qint64 got = m_source.read(buffer, static_cast<qint64>(size));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    });
}

void CloneController::OnCloneFrame(varno::ByteView frame) {
    Apply(m_transfer.OnCloneFrame(frame));
}

void CloneController::OnProcessEnd() {
    Apply(m_transfer.OnProcessEnd(m_main.linkMode()));
}

void CloneController::OnBasicAnswer(std::uint8_t byte9, std::uint8_t byte10) {
    Apply(m_transfer.OnBasicAnswer(m_main.linkMode(), byte9, byte10));
}

void CloneController::OnRetryTick() {
    Apply(m_transfer.OnTick(m_main.linkMode()));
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
}

bool CloneController::Run(const varno::CloneEffect& effect) {
    switch (effect.kind) {
    case Kind::Echo:
        m_main.EchoSentFrame(static_cast<int>(effect.bytes.size()), &effect.bytes,
                             QString::fromStdString(effect.text));
        return true;
    case Kind::Send:
        return m_main.TransmitRaw(effect.bytes);
    case Kind::ShowMessage:
        varno::ShowPrompt(&m_main, QString::fromStdString(effect.text));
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
    if (!QDir().mkpath(kLogFolder))
        return false;
    m_readFile.setFileName(kLogFolder + u'/' + name);
    return m_readFile.open(QIODevice::ReadWrite | QIODevice::Append);
}

// Each line reaches the disk at once, so a read cut short keeps every stored position.
bool CloneController::AppendReadLine(const std::string& line) {
    if (!m_readFile.isOpen())
        return false;
    const auto size = static_cast<qint64>(line.size());
    return m_readFile.write(line.data(), size) == size && m_readFile.flush();
}

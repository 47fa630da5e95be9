#pragma once

#include "protocol/Bytes.h"
#include "protocol/clone/CloneTransfer.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class CloneEngine;
class QWidget;

namespace varno {
struct CloneCursor;
struct CloneSteps;
} // namespace varno

// The session's side of a clone transfer: runs the transfer's effects on the links,
// the display lines, the retry timer and the two files.
class CloneController : public QObject {
    Q_OBJECT
public:
    // The path of an existing file, or empty when the operator cancelled. The window
    // installs its file dialog; without a chooser there is nothing to open.
    using FileChooser = std::function<QString(QWidget* parent)>;
    // A question with OK and Cancel; true on OK. Without one nothing is confirmed.
    using Confirmer = std::function<bool(const QString& question)>;

    CloneController(CloneEngine& engine, QObject* parent);

    // Buttons
    void OnReadPressed();
    void OnWritePressed();
    void OnOpenSourcePressed();
    // Opens the file as the source of the next writes (what choosing it does).
    void OpenSource(const QString& path);

    // Received frames, as the decoder classified them
    // Frames from either link go in; the transfer ignores what does not belong to it.
    void OnDecodedFrame(const varno::CloneSteps& steps, varno::ByteView frame);
    void OnCloneFrame(varno::ByteView frame);
    void OnProcessEnd();
    void OnBasicAnswer(std::uint8_t byte9, std::uint8_t byte10);
    void OnWriteRefused();
    // The active link went down: a running transfer stops.
    void OnLinkLost();
    varno::CloneCursor cursor() const;

    // Text shown after the next serial frame's hex line; empty when there is none.
    QString TakeDeferredEchoes();

    void OnRetryTick();
    void OnWriteRetryTick();
    QTimer& retryTimer() { return m_retryTimer; }
    QTimer& writeRetryTimer() { return m_writeRetryTimer; }
    const varno::CloneTransfer& transfer() const { return m_transfer; }
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void SetConfirmer(Confirmer confirm) { m_confirm = std::move(confirm); }

private:
    void Apply(const varno::CloneEffects& effects);
    bool Run(const varno::CloneEffect& effect);
    QTimer& TimerOf(varno::CloneEffect::Side side);
    bool CreateReadFile(const std::string& name);
    bool AppendReadLine(const std::string& line);
    bool MarkReadFileUnfinished();
    void Ask(const QString& question);

    CloneEngine& m_engine;
    varno::CloneTransfer m_transfer;
    QTimer m_retryTimer;
    QTimer m_writeRetryTimer;
    QFile m_readFile;
    QFile m_source;
    FileChooser m_chooseFile;
    Confirmer m_confirm;
};

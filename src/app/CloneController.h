#pragma once

#include "protocol/Bytes.h"
#include "protocol/clone/CloneTransfer.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class CVarnoDlg;
class QWidget;

namespace varno {
struct CloneCursor;
}

// The main window's side of a clone transfer: runs the transfer's effects on the links,
// the display log, the retry timer and the two files.
class CloneController : public QObject {
    Q_OBJECT
public:
    // The path of an existing file, or empty when the operator cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;

    explicit CloneController(CVarnoDlg& main);

    // Buttons
    void OnReadPressed();
    void OnWritePressed();
    void OnOpenSourcePressed();

    // Received frames, as the decoder classified them
    void OnCloneFrame(varno::ByteView frame);
    void OnProcessEnd();
    void OnBasicAnswer(std::uint8_t byte9, std::uint8_t byte10);
    varno::CloneCursor cursor() const;

    // Text shown after the next serial frame's hex line; empty when there is none.
    QString TakeDeferredEchoes();

    void OnRetryTick();
    QTimer& retryTimer() { return m_retryTimer; }
    const varno::CloneTransfer& transfer() const { return m_transfer; }
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    void Apply(const varno::CloneEffects& effects);
    bool Run(const varno::CloneEffect& effect);
    bool CreateReadFile(const QString& name);
    bool AppendReadLine(const std::string& line);

    CVarnoDlg& m_main;
    varno::CloneTransfer m_transfer;
    QTimer m_retryTimer;
    QFile m_readFile;
    QFile m_source;
    FileChooser m_chooseFile;
};

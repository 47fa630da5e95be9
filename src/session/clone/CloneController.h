#pragma once

#include "protocol/Bytes.h"
#include "protocol/clone/CloneTransfer.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

class CloneEngine;

namespace varno {
struct CloneCursor;
struct CloneSteps;
} // namespace varno

// The session's side of a clone transfer: runs the transfer's effects on the links,
// the display lines, the retry timer and the two files. It never calls into a view: what
// it asks the operator goes out by signal, and the answer comes back as a call.
class CloneController : public QObject {
    Q_OBJECT
public:
    // logFolder: where the read files go.
    CloneController(CloneEngine& engine, QObject* parent, QString logFolder = QStringLiteral("log"));

    // Buttons
    void OnReadPressed();
    void OnWritePressed();
    // Opens the file the operator chose as the source of the next writes.
    void OpenSource(const QString& path);
    // The answer to shortSourceQuestion: true writes the short file.
    void AnswerShortSource(bool write);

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

signals:
    // A question with OK and Cancel about a source shorter than a whole image; nothing is
    // written until AnswerShortSource.
    void shortSourceQuestion(const QString& question);
    // After each step that moved a transfer: side 0 the read, 1 the write.
    void progressChanged(int side, int done, int total, bool running);

private:
    void Apply(const varno::CloneEffects& effects);
    bool Run(const varno::CloneEffect& effect);
    QTimer& TimerOf(varno::CloneEffect::Side side);
    bool CreateReadFile(const std::string& name);
    bool AppendReadLine(const std::string& line);
    bool MarkReadFileUnfinished();
    QString WithFileName(const varno::CloneEffect& message) const;
    void ReportProgress();

    CloneEngine& m_engine;
    varno::CloneTransfer m_transfer;
    QTimer m_retryTimer;
    QTimer m_writeRetryTimer;
    QFile m_readFile;
    QFile m_source;
    varno::CloneProgress m_readShown;
    varno::CloneProgress m_writeShown;
    QString m_logFolder;
};

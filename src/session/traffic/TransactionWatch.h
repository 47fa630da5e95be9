#pragma once

#include "protocol/OutgoingCommand.h"
#include "protocol/transactions/TransactionTracker.h"

#include <QObject>
#include <QString>
#include <QTimer>

// The transaction tracker applied on the engine's thread: the session hands it every command
// that left and every decoded frame; a timer wakes it at the next time limit. Views hear of
// every change by signal.
class TransactionWatch : public QObject {
    Q_OBJECT
public:
    explicit TransactionWatch(QObject* parent = nullptr);

    // FRAME left as built (without the link's framing), under its echo LABEL.
    void OnSent(const varno::Bytes& frame, const std::string& label, const varno::PostSend& post);
    // A decoded uplink frame; the text its line ends with (empty for none).
    QString OnReceived(varno::ByteView frame, const std::string& text);

    const varno::transactions::TransactionTracker& tracker() const { return m_tracker; }
    int unansweredCount() const { return m_tracker.unansweredCount(); }

signals:
    void changed(const varno::transactions::Transaction& transaction);
    // A command's limit passed: the display log's line for it.
    void unanswered(const QString& line);
    void unansweredCountChanged(int count);

private:
    void OnDeadline();
    void ReportTimeouts(qint64 now);
    void Arm();
    void Report(const varno::transactions::Transaction& transaction);

    varno::transactions::TransactionTracker m_tracker;
    QTimer m_deadline;
    int m_reportedUnanswered = 0;
};

#pragma once

#include "protocol/OutgoingCommand.h"
#include "protocol/transactions/TransactionTracker.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// The transaction tracker applied on the engine's thread: the session hands it every command
// that left and every decoded frame; a timer wakes it at the next time limit. Views hear of
// every change by signal. During a replay the record's time stands in for the clock: latencies
// are the recorded ones, and a limit passes when the record reaches it, however fast it plays.
class TransactionWatch : public QObject {
    Q_OBJECT
public:
    explicit TransactionWatch(QObject* parent = nullptr);

    // FRAME left as built (without the link's framing), under its echo LABEL.
    void OnSent(const varno::Bytes& frame, const std::string& label, const varno::PostSend& post);
    // A decoded uplink frame; the text its line ends with (empty for none).
    QString OnReceived(varno::ByteView frame, const std::string& text);

    // A record's time from now on, starting afresh: no timer runs, limits pass as it goes on.
    void StartRecordedTime();
    // The record reached recordedMs (never back): the limits it passed are reported.
    void AdvanceRecordedTime(qint64 recordedMs);
    // Back to the clock, with what the record left forgotten.
    void EndRecordedTime();
    bool followsRecord() const { return m_followsRecord; }
    // When the record's time next makes a limit pass; nothing while the clock is followed.
    std::optional<qint64> nextRecordedDeadline() const;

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
    void Forget();
    qint64 Now() const;

    varno::transactions::TransactionTracker m_tracker;
    QTimer m_deadline;
    int m_reportedUnanswered = 0;
    bool m_followsRecord = false;
    std::optional<qint64> m_recordedMs; // none before the record's first item
};

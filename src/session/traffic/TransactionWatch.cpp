#include "session/traffic/TransactionWatch.h"

#include "protocol/CommandCatalogue.h"

#include <QDateTime>

#include <algorithm>

TransactionWatch::TransactionWatch(QObject* parent) : QObject(parent) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &TransactionWatch::OnDeadline);
}

qint64 TransactionWatch::Now() const {
    if (!m_followsRecord)
        return QDateTime::currentMSecsSinceEpoch();
    return m_recordedMs.value_or(0);
}

void TransactionWatch::StartRecordedTime() {
    m_followsRecord = true;
    m_recordedMs.reset();
    m_deadline.stop();
    Forget();
}

void TransactionWatch::AdvanceRecordedTime(qint64 recordedMs) {
    if (!m_followsRecord)
        return;
    m_recordedMs = std::max(recordedMs, m_recordedMs.value_or(recordedMs));
    ReportTimeouts(*m_recordedMs);
}

void TransactionWatch::EndRecordedTime() {
    if (!m_followsRecord)
        return;
    m_followsRecord = false;
    m_recordedMs.reset();
    Forget();
}

std::optional<qint64> TransactionWatch::nextRecordedDeadline() const {
    return m_followsRecord ? m_tracker.nextDeadline() : std::nullopt;
}

// The live commands and the record's are never paired with each other.
void TransactionWatch::Forget() {
    m_tracker.Clear();
    if (m_reportedUnanswered == 0)
        return;
    m_reportedUnanswered = 0;
    emit unansweredCountChanged(0);
}

void TransactionWatch::OnSent(const varno::Bytes& frame, const std::string& label,
                              const varno::PostSend& post) {
    const varno::transactions::SentCommand sent{frame, varno::EchoedName(label), post.pendingKind.value_or(0),
                                                post.responseTimer, post.markBusy};
    if (const auto transaction = m_tracker.OnSent(sent, Now()))
        Report(*transaction);
    Arm();
}

// Terminal traffic costs one look at its frame type.
QString TransactionWatch::OnReceived(varno::ByteView frame, const std::string& text) {
    if (!varno::transactions::ClassifyAnswer(frame))
        return {};
    const qint64 now = Now();
    // A limit that passed before this answer is reported first, even if its timer is late.
    ReportTimeouts(now);
    const varno::transactions::ReceiveOutcome outcome = m_tracker.OnReceived(frame, text, now);
    if (outcome.changed) {
        Report(*outcome.changed);
        Arm();
    }
    return QString::fromStdString(varno::transactions::MarkText(outcome));
}

void TransactionWatch::OnDeadline() {
    ReportTimeouts(Now());
    Arm();
}

void TransactionWatch::ReportTimeouts(qint64 now) {
    for (const varno::transactions::Transaction& ended : m_tracker.OnTime(now)) {
        Report(ended);
        emit unanswered(QStringLiteral("\r\n") +
                        QString::fromStdString(varno::transactions::UnansweredLine(ended)));
    }
}

void TransactionWatch::Arm() {
    const auto deadline = m_tracker.nextDeadline();
    if (!deadline || m_followsRecord) {
        m_deadline.stop();
        return;
    }
    m_deadline.start(static_cast<int>(std::max<qint64>(0, *deadline - Now())));
}

void TransactionWatch::Report(const varno::transactions::Transaction& transaction) {
    emit changed(transaction);
    if (m_tracker.unansweredCount() == m_reportedUnanswered)
        return;
    m_reportedUnanswered = m_tracker.unansweredCount();
    emit unansweredCountChanged(m_reportedUnanswered);
}

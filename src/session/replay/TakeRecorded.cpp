// The session's one way in for recorded traffic.
#include "session/ConsoleSession.h"

#include "protocol/AwaitedAnswer.h"
#include "protocol/replay/RecordedItem.h"
#include "session/send/SendGate.h"
#include "session/traffic/TransactionWatch.h"

#include <QDateTime>

qint64 ConsoleSession::FrameTime() const {
    return m_recordedMs ? *m_recordedMs : QDateTime::currentMSecsSinceEpoch();
}

// A recorded query leaves its answer awaited as the live send did, so the answer decodes the
// same; its response timer is the gateway's wall clock and stays off. The transactions take
// the item's time before the item.
void ConsoleSession::TakeRecorded(const varno::replay::RecordedItem& item) {
    using Kind = varno::replay::RecordedItem::Kind;
    m_recordedMs = item.timeMs;
    AdvanceRecordedTime(item.timeMs);
    switch (item.kind) {
    case Kind::Received:
        Receive(item.bytes, item.otherPort);
        break;
    case Kind::Sent: {
        EchoSent(static_cast<int>(item.bytes.size()), &item.bytes, &item.frame,
                 QString::fromStdString(item.text));
        // The tracker pairs the answer with it as with a live send; its times are the replay's own.
        varno::PostSend awaited;
        if (const auto answer = varno::AnswerAwaitedBy(item.frame)) {
            m_gate->SetPendingKind(answer->pendingKind);
            awaited.pendingKind = answer->pendingKind;
            awaited.responseTimer = answer->responseTimer;
        }
        m_transactions->OnSent(item.frame, item.text, awaited);
        break;
    }
    case Kind::Unparsed:
        emit line(QString::fromStdString(item.text), varno::LineKind::Unparsed);
        break;
    case Kind::Saved:
        emit line(QString::fromStdString(item.text), varno::LineKind::Info);
        break;
    case Kind::Note:
        emit line(QString::fromStdString(item.text), varno::LineKind::Note);
        break;
    }
    m_recordedMs.reset();
}

void ConsoleSession::StartRecordedTime() {
    m_recordOpen = true;
    m_transactions->StartRecordedTime();
}

void ConsoleSession::AdvanceRecordedTime(qint64 recordedMs) {
    m_transactions->AdvanceRecordedTime(recordedMs);
}

void ConsoleSession::EndRecordedTime() {
    m_recordOpen = false;
    m_transactions->EndRecordedTime();
}

std::optional<qint64> ConsoleSession::nextRecordedDeadline() const {
    return m_transactions->nextRecordedDeadline();
}

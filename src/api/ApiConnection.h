#pragma once

#include "api/LineQueue.h"
#include "api/LineReader.h"
#include "api/MethodHandler.h"
#include "api/RpcMessage.h"

#include <QObject>
#include <QTimer>

#include <deque>

class QLocalSocket;

namespace varno::api {

// One client on the socket: its lines are requests taken one at a time, so answers leave in
// the order asked; while one is under way nothing more is read (the client waits in the
// socket, not in the console's memory). Subscribed lines go out in batches every 50 ms at most,
// and only while the client takes what was written: past that they wait in a bounded queue.
class ApiConnection : public QObject {
    Q_OBJECT
public:
    ApiConnection(QLocalSocket* socket, MethodHandler& handler, QObject* parent = nullptr);

    static constexpr int kBatchMs = 50;
    // What one client's lines may hold of the console's memory: queued, then written but not
    // yet taken by the client (past that, notifications wait in the queue).
    static constexpr qsizetype kQueuedBytes = 2 << 20;
    static constexpr qint64 kUnsentBytes = 2 << 20;
    static constexpr std::size_t kLinesPerBatch = 1000;

    void SetSubscribed(bool subscribed);
    bool subscribed() const { return m_subscribed; }
    // A line as its JSON text; LOST lines the log let go before they could be handed out.
    void PushLine(const QByteArray& line);
    void LoseLines(qint64 lost);
    // Refuses the client with ERROR and closes (too many clients).
    void Refuse(const RpcError& error);

signals:
    void closed();

private:
    void OnReadable();
    void TakeNext();
    void Answer(const QJsonValue& id, bool answered, const Reply& reply);
    void FlushLines();
    void WriteBatch();
    void Close();

    QLocalSocket* m_socket;
    MethodHandler& m_handler;
    LineReader m_reader;
    std::deque<QByteArray> m_waiting;
    bool m_busy = false;
    bool m_taking = false;
    bool m_subscribed = false;
    bool m_closing = false;
    LineQueue m_lines{kQueuedBytes};
    QTimer m_batch;
};

} // namespace varno::api

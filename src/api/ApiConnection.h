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
    static constexpr std::size_t kQueuedLines = 10000;
    static constexpr std::size_t kLinesPerBatch = 2000;
    // Written but not yet taken by the client: past this, notifications wait.
    static constexpr qint64 kUnsentBytes = 1 << 20;

    void SetSubscribed(bool subscribed);
    bool subscribed() const { return m_subscribed; }
    void PushLine(const QJsonObject& line);
    // Refuses the client with ERROR and closes (too many clients).
    void Refuse(const RpcError& error);

signals:
    void closed();

private:
    void OnReadable();
    void TakeNext();
    void Answer(const QJsonValue& id, bool answered, const Reply& reply);
    void FlushLines();
    void Close();

    QLocalSocket* m_socket;
    MethodHandler& m_handler;
    LineReader m_reader;
    std::deque<QByteArray> m_waiting;
    bool m_busy = false;
    bool m_taking = false;
    bool m_subscribed = false;
    bool m_closing = false;
    LineQueue m_lines{kQueuedLines};
    QTimer m_batch;
};

} // namespace varno::api

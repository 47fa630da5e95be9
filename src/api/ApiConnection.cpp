/*
 * Serves one client on a local socket: answers its JSON-RPC requests and pushes lines to it while
 * it is subscribed. Bytes read pass through m_reader into m_waiting, and TakeNext hands valid
 * requests to the handler one at a time. m_busy holds back both the queue and further reading
 * until the reply is in, so answers keep the order of the requests. Pushed lines gather in m_lines
 * and leave in batches, by count or by timer, held back while too much is still unsent.
 */
#include "api/ApiConnection.h"

#include "api/MethodTable.h"
#include "api/ParamCheck.h"

#include <QLocalSocket>
#include <QPointer>

namespace varno::api {

namespace {

// What Qt reads ahead of the requests taken: a busy connection leaves the rest to the socket.
constexpr qint64 kReadAhead = 64 * 1024;

} // namespace

ApiConnection::ApiConnection(QLocalSocket* socket, MethodHandler& handler, QObject* parent)
    : QObject(parent), m_socket(socket), m_handler(handler) {
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadAhead);
    m_batch.setSingleShot(true);
    m_batch.setInterval(kBatchMs);
    connect(&m_batch, &QTimer::timeout, this, &ApiConnection::FlushLines);
    connect(m_socket, &QLocalSocket::readyRead, this, &ApiConnection::OnReadable);
    connect(m_socket, &QLocalSocket::bytesWritten, this, [this] {
        if (!m_lines.empty() && !m_batch.isActive())
            m_batch.start();
    });
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        Close();
        emit closed();
    });
    // Bytes that came before readyRead was connected may raise no further signal, so one read is
    // queued to run from the event loop, after construction.
    QMetaObject::invokeMethod(this, &ApiConnection::OnReadable, Qt::QueuedConnection);
}

// Lines queued before an unsubscribe still go, ahead of its answer.
void ApiConnection::SetSubscribed(bool subscribed) {
    m_subscribed = subscribed;
    if (subscribed)
        return;
    m_batch.stop();
    // kUnsentBytes is not looked at here: waiting for the client would let the answer overtake the
    // lines.
    while (!m_lines.empty())
        WriteBatch();
}

void ApiConnection::LoseLines(qint64 lost) {
    if (m_subscribed)
        m_lines.Lost(lost);
}

void ApiConnection::PushLine(const QByteArray& line) {
    if (!m_subscribed || m_closing)
        return;
    m_lines.Push(line);
    // A full batch goes at once; the rest waits for the timer, 50 ms at most.
    if (m_lines.size() >= kLinesPerBatch && m_socket->bytesToWrite() <= kUnsentBytes)
        WriteBatch();
    // A running timer is left alone, so a steady flow of lines can't keep putting the batch off.
    if (!m_lines.empty() && !m_batch.isActive())
        m_batch.start();
}

void ApiConnection::Refuse(const RpcError& error) {
    m_socket->write(ErrorLine(QJsonValue::Null, error));
    Close();
}

void ApiConnection::OnReadable() {
    if (m_busy || m_closing)
        return;
    std::vector<QByteArray> lines;
    const bool fits = m_reader.Feed(m_socket->readAll(), lines);
    m_waiting.insert(m_waiting.end(), lines.begin(), lines.end());
    if (!fits) {
        // Whole requests still waiting are dropped too, so the refusal is the last thing written.
        m_waiting.clear();
        Refuse({kInvalidRequest, QStringLiteral("a message over 1 MiB: the connection is closed"), {}});
        return;
    }
    TakeNext();
}

void ApiConnection::TakeNext() {
    // Tells the reply callback whether it runs inside this loop. A reply given during Call just
    // clears m_busy and the loop goes on; a later one has to restart the work through OnReadable,
    // which also takes what is left in m_waiting.
    m_taking = true;
    while (!m_busy && !m_closing && !m_waiting.empty()) {
        const Parsed parsed = ParseRequest(m_waiting.front());
        m_waiting.pop_front();
        if (!parsed.request) {
            Answer(parsed.id, true, Reply{QJsonValue::Null, parsed.error});
            continue;
        }
        const Request& request = *parsed.request;
        const MethodSpec* method = FindMethod(request.method);
        if (!method) {
            Answer(request.id, request.answered(),
                   Reply::Fail(kMethodNotFound, QStringLiteral("unknown method \"%1\"").arg(request.method)));
            continue;
        }
        if (const auto problem = CheckParams(ParamsSchema(*method), request.params)) {
            Answer(request.id, request.answered(),
                   Reply::Fail(kInvalidParams, problem->message,
                               QJsonObject{{QStringLiteral("param"), problem->param}}));
            continue;
        }
        // Set before Call, since the handler may reply before it returns.
        m_busy = true;
        const QPointer<ApiConnection> self(this);
        m_handler.Call(*this, request,
                       [self, id = request.id, answered = request.answered()](const Reply& reply) {
                           if (!self)
                               return;
                           self->Answer(id, answered, reply);
                           self->m_busy = false;
                           if (!self->m_taking)
                               self->OnReadable();
                       });
    }
    m_taking = false;
    // readyRead may have fired already for bytes left unread while busy, so nothing else would
    // fetch them.
    if (!m_busy && m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ApiConnection::OnReadable, Qt::QueuedConnection);
}

void ApiConnection::Answer(const QJsonValue& id, bool answered, const Reply& reply) {
    if (!answered || m_closing)
        return;
    m_socket->write(reply.error ? ErrorLine(id, *reply.error) : ResultLine(id, reply.result));
}

void ApiConnection::FlushLines() {
    if (m_closing || m_lines.empty())
        return;
    // The limit is tested before each batch, so the unsent bytes can pass it by one batch.
    while (!m_lines.empty() && m_socket->bytesToWrite() <= kUnsentBytes)
        WriteBatch();
    // Past the limit, bytesWritten starts the next batch once the client took some.
}

// The message is put together by hand: batch.lines goes in as it stands and must already be JSON
// text.
void ApiConnection::WriteBatch() {
    const LineQueue::Batch batch = m_lines.Take(kLinesPerBatch);
    QByteArray note =
        QByteArrayLiteral(R"({"jsonrpc":"2.0","method":"lines","params":{"lines":)") + batch.lines;
    if (batch.missed > 0)
        note += QByteArrayLiteral(R"(,"missed":)") + QByteArray::number(static_cast<qint64>(batch.missed));
    m_socket->write(note + "}}\n");
}

// The socket says when it is gone (closed) once what was written has left.
void ApiConnection::Close() {
    if (m_closing)
        return;
    // Set before disconnecting, which can emit disconnected at once, and that slot calls Close
    // again.
    m_closing = true;
    m_batch.stop();
    m_socket->disconnectFromServer();
}

} // namespace varno::api

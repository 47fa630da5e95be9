#pragma once

#include "api/MethodHandler.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <vector>

class QLocalServer;

namespace varno::api {

class ApiConnection;

// The control API's socket: up to eight clients at once, each an ApiConnection, and the log's
// lines handed to those that subscribed.
class ApiServer : public QObject {
    Q_OBJECT
public:
    explicit ApiServer(MethodHandler& handler, QObject* parent = nullptr);
    ~ApiServer() override;

    static constexpr int kMaxClients = 8;

    // Listens at PATH (owner only); false with the reason when the path is taken (a live
    // console's socket, a file that is no socket) or cannot be made. A stale socket of a
    // console that died is replaced.
    bool Listen(const QString& path, QString* error);
    void Stop();
    bool listening() const;
    QString path() const { return m_path; }

    // To every subscribed client: a line as its JSON text, or the count of lines lost.
    void PublishLine(const QByteArray& line);
    void PublishLost(qint64 lost);
    int clientCount() const { return static_cast<int>(m_connections.size()); }
    bool anySubscribed() const;

signals:
    void clientsChanged(int count);

private:
    void OnNewConnection();

    MethodHandler& m_handler;
    QLocalServer* m_server;
    QString m_path;
    std::vector<ApiConnection*> m_connections;
};

} // namespace varno::api

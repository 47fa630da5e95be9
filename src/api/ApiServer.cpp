#include "api/ApiServer.h"

#include "api/ApiConnection.h"
#include "platform/ApiSocketFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>

namespace varno::api {

namespace vpl = varno::platform;

ApiServer::ApiServer(MethodHandler& handler, QObject* parent)
    : QObject(parent), m_handler(handler), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ApiServer::OnNewConnection);
}

ApiServer::~ApiServer() {
    Stop();
}

bool ApiServer::Listen(const QString& path, QString* error) {
    Stop();
    const std::string file = QFile::encodeName(path).toStdString();
    switch (vpl::ProbeSocketPath(file)) {
    case vpl::SocketPathState::Free:
        break;
    case vpl::SocketPathState::Stale:
        QFile::remove(path);
        break;
    case vpl::SocketPathState::Live:
        *error = QStringLiteral("%1 是另一个正在运行的控制台的接口").arg(path);
        return false;
    case vpl::SocketPathState::NotSocket:
        *error = QStringLiteral("%1 已存在且不是控制接口的套接字").arg(path);
        return false;
    }
    if (!vpl::MakeOwnerFolder(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString())) {
        *error = QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    if (!m_server->listen(path)) {
        *error = m_server->errorString();
        return false;
    }
    if (!vpl::RestrictToOwner(file)) {
        *error = QStringLiteral("无法限定 %1 只供本用户使用").arg(path);
        m_server->close();
        return false;
    }
    m_path = path;
    return true;
}

void ApiServer::Stop() {
    for (ApiConnection* connection : std::exchange(m_connections, {}))
        delete connection;
    if (m_server->isListening())
        m_server->close(); // removes the socket file
    m_path.clear();
}

bool ApiServer::listening() const {
    return m_server->isListening();
}

void ApiServer::PublishLine(const QByteArray& line) {
    for (ApiConnection* connection : m_connections)
        connection->PushLine(line);
}

void ApiServer::PublishLost(qint64 lost) {
    for (ApiConnection* connection : m_connections)
        connection->LoseLines(lost);
}

bool ApiServer::anySubscribed() const {
    return std::any_of(m_connections.begin(), m_connections.end(),
                       [](const ApiConnection* connection) { return connection->subscribed(); });
}

void ApiServer::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto* connection = new ApiConnection(socket, m_handler, this);
        if (clientCount() >= kMaxClients) {
            connect(connection, &ApiConnection::closed, connection, &QObject::deleteLater);
            connection->Refuse(
                {kRefused, QStringLiteral("%1 clients are connected already").arg(kMaxClients), {}});
            continue;
        }
        m_connections.push_back(connection);
        connect(connection, &ApiConnection::closed, this, [this, connection] {
            std::erase(m_connections, connection);
            connection->deleteLater();
            emit clientsChanged(clientCount());
        });
        emit clientsChanged(clientCount());
    }
}

} // namespace varno::api

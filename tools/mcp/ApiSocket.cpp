#include "ApiSocket.h"

#include <QElapsedTimer>
#include <QJsonDocument>

namespace varno::mcp {

namespace {

QJsonObject Unreachable(const QString& why) {
    return {{QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), -32000}, {QStringLiteral("message"), why}}}};
}

} // namespace

bool ApiSocket::Connect(QString* error) {
    if (m_socket.state() == QLocalSocket::ConnectedState)
        return true;
    m_socket.abort();
    m_socket.connectToServer(m_path);
    if (m_socket.waitForConnected(5000))
        return true;
    *error = QStringLiteral("no console listens at %1: %2 (start it with varno --api)")
                 .arg(m_path, m_socket.errorString());
    return false;
}

QJsonObject ApiSocket::Call(const QString& method, const QJsonObject& params) {
    QString error;
    if (!Connect(&error))
        return Unreachable(error);
    const int id = ++m_nextId;
    const QJsonObject request{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                              {QStringLiteral("id"), id},
                              {QStringLiteral("method"), method},
                              {QStringLiteral("params"), params}};
    m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_socket.flush();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kCallMs) {
        while (m_socket.canReadLine()) {
            const QJsonObject answer = QJsonDocument::fromJson(m_socket.readLine()).object();
            if (answer.value(QLatin1String("id")).toInt(-1) == id)
                return answer;
        }
        if (m_socket.state() != QLocalSocket::ConnectedState)
            return Unreachable(QStringLiteral("the console closed the connection"));
        m_socket.waitForReadyRead(1000);
    }
    return Unreachable(QStringLiteral("the console did not answer"));
}

} // namespace varno::mcp

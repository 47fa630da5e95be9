#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

namespace varno::mcp {

// One blocking connection to a console's control API, made when first needed and again after
// the console went away.
class ApiSocket {
public:
    explicit ApiSocket(QString path) : m_path(std::move(path)) {}

    // The console's whole answer to METHOD (its "result" or its "error"); an error of our own
    // (code -32000) when the console cannot be reached.
    QJsonObject Call(const QString& method, const QJsonObject& params);

    // How long one call may take: a wait for a line asks for up to an hour.
    static constexpr int kCallMs = 3600 * 1000 + 5000;

private:
    bool Connect(QString* error);

    QString m_path;
    QLocalSocket m_socket;
    int m_nextId = 0;
};

} // namespace varno::mcp

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace varno::mcp {

// The Model Context Protocol's side of varno-mcp: initialize, ping, tools/list from the
// control API's method table, tools/call forwarded to the console. One JSON-RPC message a line.
class McpSession {
public:
    // Runs one API method on the console: its answer, {"result"} or {"error"}.
    using Forward = std::function<QJsonObject(const QString& method, const QJsonObject& params)>;

    McpSession(QString version, Forward forward)
        : m_version(std::move(version)), m_forward(std::move(forward)) {}

    // The line to answer LINE with; nothing for a notification.
    std::optional<QByteArray> Take(const QByteArray& line);

    static QJsonObject ToolList();

private:
    QJsonObject Initialize(const QJsonObject& params) const;
    QJsonObject CallTool(const QJsonObject& params) const;

    QString m_version;
    Forward m_forward;
};

} // namespace varno::mcp

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// JSON-RPC 2.0 as the control API speaks it: one UTF-8 JSON object per line.
namespace varno::api {

enum ErrorCode : int {
    kParseError = -32700,
    kInvalidRequest = -32600,
    kMethodNotFound = -32601,
    kInvalidParams = -32602,
    kRefused = -32001,           // the console's own text, as the window would show it
    kTimedOut = -32002,          // waited as long as asked and nothing came
    kNeedsConfirmation = -32003, // the window would ask first: send again with confirm
};

struct RpcError {
    int code = kInvalidRequest;
    QString message;
    QJsonValue data; // undefined: no data member
};

struct Request {
    QJsonValue id; // undefined for a notification
    QString method;
    QJsonObject params; // absent params are an empty object
    bool answered() const { return !id.isUndefined(); }
};

// One line read: a request, or the error to answer it with (with the id when it could be read).
struct Parsed {
    std::optional<Request> request;
    RpcError error;
    QJsonValue id = QJsonValue::Null;
};
Parsed ParseRequest(const QByteArray& line);

// The lines to write, each ending in a newline.
QByteArray ResultLine(const QJsonValue& id, const QJsonValue& result);
QByteArray ErrorLine(const QJsonValue& id, const RpcError& error);
QByteArray NotificationLine(const QString& method, const QJsonObject& params);

} // namespace varno::api

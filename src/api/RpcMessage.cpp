#include "api/RpcMessage.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace varno::api {

namespace {

QByteArray Line(const QJsonObject& message) {
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

bool IsId(const QJsonValue& id) {
    return id.isString() || id.isDouble() || id.isNull();
}

Parsed Refuse(int code, const QString& message, const QJsonValue& id = QJsonValue::Null) {
    Parsed parsed;
    parsed.error = {code, message, {}};
    parsed.id = id;
    return parsed;
}

} // namespace

Parsed ParseRequest(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError)
        return Refuse(
            kParseError,
            QStringLiteral("parse error at offset %1: %2").arg(error.offset).arg(error.errorString()));
    if (document.isArray())
        return Refuse(kInvalidRequest, QStringLiteral("batches are not taken: send one request a line"));
    const QJsonObject message = document.object();
    const QJsonValue id = message.value(QLatin1String("id"));
    if (!id.isUndefined() && !IsId(id))
        return Refuse(kInvalidRequest, QStringLiteral("id must be a string, a number or null"));
    const QJsonValue answerTo = id.isUndefined() ? QJsonValue(QJsonValue::Null) : id;
    if (message.value(QLatin1String("jsonrpc")) != QLatin1String("2.0"))
        return Refuse(kInvalidRequest, QStringLiteral("jsonrpc must be \"2.0\""), answerTo);
    const QJsonValue method = message.value(QLatin1String("method"));
    if (!method.isString())
        return Refuse(kInvalidRequest, QStringLiteral("method must be a string"), answerTo);
    const QJsonValue params = message.value(QLatin1String("params"));
    if (!params.isUndefined() && !params.isObject())
        return Refuse(kInvalidParams, QStringLiteral("params must be an object of named parameters"),
                      answerTo);
    Parsed parsed;
    parsed.request = Request{id, method.toString(), params.toObject()};
    parsed.id = answerTo;
    return parsed;
}

QByteArray ResultLine(const QJsonValue& id, const QJsonValue& result) {
    return Line({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                 {QStringLiteral("id"), id},
                 {QStringLiteral("result"), result}});
}

QByteArray ErrorLine(const QJsonValue& id, const RpcError& error) {
    QJsonObject body{{QStringLiteral("code"), error.code}, {QStringLiteral("message"), error.message}};
    if (!error.data.isUndefined())
        body.insert(QStringLiteral("data"), error.data);
    return Line({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                 {QStringLiteral("id"), id},
                 {QStringLiteral("error"), body}});
}

QByteArray NotificationLine(const QString& method, const QJsonObject& params) {
    return Line({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                 {QStringLiteral("method"), method},
                 {QStringLiteral("params"), params}});
}

} // namespace varno::api

#include "McpSession.h"

#include "api/MethodTable.h"
#include "api/RpcMessage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace varno::mcp {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr const char* kProtocolVersions[] = {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};

QJsonObject ToolResult(const QJsonValue& shown, bool isError) {
    const QString text =
        shown.isObject() || shown.isArray()
            ? QString::fromUtf8(QJsonDocument::fromVariant(shown.toVariant()).toJson(QJsonDocument::Compact))
            : shown.toVariant().toString();
    QJsonObject result{
        {QStringLiteral("content"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                           {QStringLiteral("text"), text}}}},
        {QStringLiteral("isError"), isError}};
    if (shown.isObject())
        result.insert(QStringLiteral("structuredContent"), shown);
    return result;
}

} // namespace

QJsonObject McpSession::ToolList() {
    QJsonArray tools;
    for (const api::MethodSpec& method : api::Methods())
        tools.append(QJsonObject{{QStringLiteral("name"), Text(method.name)},
                                 {QStringLiteral("description"), Text(method.description)},
                                 {QStringLiteral("inputSchema"), api::ParamsSchema(method)},
                                 {QStringLiteral("annotations"),
                                  QJsonObject{{QStringLiteral("readOnlyHint"), method.readOnly},
                                              {QStringLiteral("destructiveHint"), method.destructive},
                                              {QStringLiteral("openWorldHint"), false}}}});
    return {{QStringLiteral("tools"), tools}};
}

QJsonObject McpSession::Initialize(const QJsonObject& params) const {
    QString version = QString::fromLatin1(kProtocolVersions[1]);
    const QString asked = params.value(QLatin1String("protocolVersion")).toString();
    for (const char* known : kProtocolVersions)
        if (asked == QLatin1String(known))
            version = asked;
    return {{QStringLiteral("protocolVersion"), version},
            {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("tools"), QJsonObject{}}}},
            {QStringLiteral("serverInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("varno-mcp")},
                                                       {QStringLiteral("version"), m_version}}},
            {QStringLiteral("instructions"),
             QStringLiteral("Drives a running Varno console (started with varno --api). tools/list is the "
                            "console's control API; each tool's result is the method's JSON result.")}};
}

// A console's refusal is a tool error the model reads, not a protocol error.
QJsonObject McpSession::CallTool(const QJsonObject& params) const {
    const QJsonObject answer = m_forward(params.value(QLatin1String("name")).toString(),
                                         params.value(QLatin1String("arguments")).toObject());
    if (answer.contains(QLatin1String("error")))
        return ToolResult(answer.value(QLatin1String("error")), true);
    return ToolResult(answer.value(QLatin1String("result")), false);
}

std::optional<QByteArray> McpSession::Take(const QByteArray& line) {
    const api::Parsed parsed = api::ParseRequest(line);
    if (!parsed.request)
        return api::ErrorLine(parsed.id, parsed.error);
    const api::Request& request = *parsed.request;
    if (!request.answered())
        return std::nullopt; // notifications/initialized and the like
    if (request.method == QLatin1String("initialize"))
        return api::ResultLine(request.id, Initialize(request.params));
    if (request.method == QLatin1String("ping"))
        return api::ResultLine(request.id, QJsonObject{});
    if (request.method == QLatin1String("tools/list"))
        return api::ResultLine(request.id, ToolList());
    if (request.method == QLatin1String("tools/call")) {
        const QString tool = request.params.value(QLatin1String("name")).toString();
        if (!api::FindMethod(tool))
            return api::ErrorLine(request.id,
                                  {api::kInvalidParams, QStringLiteral("unknown tool \"%1\"").arg(tool), {}});
        return api::ResultLine(request.id, CallTool(request.params));
    }
    return api::ErrorLine(
        request.id, {api::kMethodNotFound, QStringLiteral("unknown method \"%1\"").arg(request.method), {}});
}

} // namespace varno::mcp

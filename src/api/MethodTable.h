#pragma once

#include <QJsonObject>
#include <QString>

#include <string_view>
#include <vector>

namespace varno::api {

// One method of the control API as `describe`, `varno --api-schema` and the agent adapter
// show it; the parameters are checked against the same schema before the method runs.
struct MethodSpec {
    std::string_view name;
    std::string_view description;
    std::string_view params;  // JSON Schema of the params object
    bool readOnly = false;    // changes nothing in the console or on the gateway
    bool destructive = false; // may change what the gateway keeps or cut a link
};

inline constexpr std::string_view kApiVersion = "1";

const std::vector<MethodSpec>& Methods();
const MethodSpec* FindMethod(const QString& name);
// The params schema as a JSON object.
QJsonObject ParamsSchema(const MethodSpec& method);
// {"apiVersion", "methods": [{"name", "description", "params", "readOnly", "destructive"}]}
QJsonObject Describe();

} // namespace varno::api

#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace varno::api {

// Why PARAMS do not fit the method's schema, naming the parameter (and "param" its path);
// nothing when they fit. The schemas use type, properties, required, additionalProperties,
// items, enum, minimum and maximum, and nothing else.
struct ParamProblem {
    QString param;
    QString message;
};
std::optional<ParamProblem> CheckParams(const QJsonObject& schema, const QJsonObject& params);

} // namespace varno::api

#include "api/ParamCheck.h"

#include <QJsonArray>

#include <cmath>

namespace varno::api {

namespace {

std::optional<ParamProblem> CheckValue(const QJsonObject& schema, const QJsonValue& value,
                                       const QString& path);

bool HasType(const QJsonValue& value, const QString& type) {
    if (type == QLatin1String("string"))
        return value.isString();
    if (type == QLatin1String("boolean"))
        return value.isBool();
    if (type == QLatin1String("object"))
        return value.isObject();
    if (type == QLatin1String("array"))
        return value.isArray();
    if (type == QLatin1String("integer"))
        return value.isDouble() && std::trunc(value.toDouble()) == value.toDouble();
    return true;
}

QString Article(const QString& type) {
    return type == QLatin1String("integer") || type == QLatin1String("object") ||
                   type == QLatin1String("array")
               ? QStringLiteral("an ") + type
               : QStringLiteral("a ") + type;
}

std::optional<ParamProblem> CheckObject(const QJsonObject& schema, const QJsonObject& object,
                                        const QString& path) {
    const QString prefix = path.isEmpty() ? QString() : path + QLatin1Char('.');
    for (const QJsonValue& name : schema.value(QLatin1String("required")).toArray())
        if (!object.contains(name.toString()))
            return ParamProblem{prefix + name.toString(),
                                QStringLiteral("missing parameter \"%1\"").arg(prefix + name.toString())};
    const QJsonObject properties = schema.value(QLatin1String("properties")).toObject();
    const QJsonValue others = schema.value(QLatin1String("additionalProperties"));
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = prefix + it.key();
        if (properties.contains(it.key())) {
            if (auto problem = CheckValue(properties.value(it.key()).toObject(), it.value(), name))
                return problem;
        } else if (others.isObject()) {
            if (auto problem = CheckValue(others.toObject(), it.value(), name))
                return problem;
        } else if (others == QJsonValue(false)) {
            return ParamProblem{name, QStringLiteral("unknown parameter \"%1\"").arg(name)};
        }
    }
    return std::nullopt;
}

std::optional<ParamProblem> CheckValue(const QJsonObject& schema, const QJsonValue& value,
                                       const QString& path) {
    const QString type = schema.value(QLatin1String("type")).toString();
    if (!type.isEmpty() && !HasType(value, type))
        return ParamProblem{path, QStringLiteral("\"%1\" must be %2").arg(path, Article(type))};
    if (schema.contains(QLatin1String("enum")) &&
        !schema.value(QLatin1String("enum")).toArray().contains(value)) {
        QStringList allowed;
        for (const QJsonValue& item : schema.value(QLatin1String("enum")).toArray())
            allowed << item.toString();
        return ParamProblem{
            path, QStringLiteral("\"%1\" must be one of %2").arg(path, allowed.join(QStringLiteral(", ")))};
    }
    const double number = value.toDouble();
    if (schema.contains(QLatin1String("minimum")) &&
        number < schema.value(QLatin1String("minimum")).toDouble())
        return ParamProblem{path, QStringLiteral("\"%1\" must be at least %2")
                                      .arg(path)
                                      .arg(schema.value(QLatin1String("minimum")).toInteger())};
    if (schema.contains(QLatin1String("maximum")) &&
        number > schema.value(QLatin1String("maximum")).toDouble())
        return ParamProblem{path, QStringLiteral("\"%1\" must be at most %2")
                                      .arg(path)
                                      .arg(schema.value(QLatin1String("maximum")).toInteger())};
    if (value.isObject())
        return CheckObject(schema, value.toObject(), path);
    if (value.isArray()) {
        const QJsonObject items = schema.value(QLatin1String("items")).toObject();
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            if (auto problem = CheckValue(items, array.at(i), QStringLiteral("%1[%2]").arg(path).arg(i)))
                return problem;
    }
    return std::nullopt;
}

} // namespace

std::optional<ParamProblem> CheckParams(const QJsonObject& schema, const QJsonObject& params) {
    return CheckObject(schema, params, QString());
}

} // namespace varno::api

#pragma once

#include "api/RpcMessage.h"

#include <QJsonValue>

#include <functional>
#include <optional>

namespace varno::api {

class ApiConnection;

// A method's answer: its result, or the error it ended in.
struct Reply {
    QJsonValue result = QJsonValue::Null;
    std::optional<RpcError> error;

    static Reply Ok(QJsonValue result) { return {std::move(result), std::nullopt}; }
    static Reply Fail(int code, QString message, QJsonValue data = {}) {
        return {QJsonValue::Null, RpcError{code, std::move(message), std::move(data)}};
    }
};

// Runs the methods. The request's params fit its method's schema by now; the answer may come
// later (a wait), and the connection takes no other request of its client until it has.
class MethodHandler {
public:
    using Done = std::function<void(const Reply&)>;
    virtual ~MethodHandler() = default;
    virtual void Call(ApiConnection& from, const Request& request, const Done& done) = 0;
};

} // namespace varno::api

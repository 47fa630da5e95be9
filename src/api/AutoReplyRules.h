#pragma once

#include "session/send/AutoReplyEngine.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace varno::api {

// The automatic replies as the API reaches them: the window's 自动应答 table holds the rules
// until they move into the engine, so the window hands these two calls in.
struct AutoReplyRules {
    // Replaces the rules; why a rule stays off, one text per such rule.
    std::function<QStringList(const std::vector<AutoReplyRule>&)> set;
    std::function<std::vector<AutoReplyRule>()> list;
};

} // namespace varno::api

#pragma once

#include "protocol/commandbar/KeptRows.h"

#include <QString>

#include <functional>
#include <vector>

namespace varno::api {

// The command bar's rows as the API reaches them: the window's 命令栏 page holds them, so the
// window hands these two calls in.
struct CommandBarRows {
    // Replaces the rows (their ticks off); a refusal, such as more rows than the page takes.
    std::function<QString(const std::vector<commandbar::RowState>&)> set;
    std::function<std::vector<commandbar::RowState>()> list;
};

} // namespace varno::api

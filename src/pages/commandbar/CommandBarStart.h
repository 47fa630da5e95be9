#pragma once

#include "protocol/commandbar/KeptRows.h"
#include "session/send/AutoReplyEngine.h"

#include <QString>

#include <optional>
#include <vector>

// What the command bar starts with besides log/param.txt, as the settings kept it.
struct CommandBarStart {
    std::optional<varno::commandbar::KeptRows> kept;     // by the last close
    std::optional<varno::commandbar::OldTicks> oldTicks; // by an older console, when nothing else was kept
    std::vector<AutoReplyRule> autoReplies;              // each off until ticked
    int autoRepliesPerSecond = AutoReplyEngine::kDefaultPerSecond;
    QString logFolder = QStringLiteral("log"); // where param.txt is
};

// What a close keeps of the command bar.
struct CommandBarKept {
    varno::commandbar::KeptRows rows;
    std::vector<AutoReplyRule> autoReplies;
};

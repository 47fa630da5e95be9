#pragma once

#include "protocol/terminal/CommandRow.h"
#include "protocol/terminal/QuickCommands.h"

namespace varno::terminal::first_level {

// Quick commands: fields ID 1143 + command 1073; category 1101 + command 1098.
extern const CommandRow kSingleQuick;
extern const CommandRow kCategoryQuick;
// Synchronous wake: ID 1010 + command 1053; power class 1062 + command 1059;
// countdown 1061 + command 1057; command 1055.
extern const CommandRow kSingleWake;
extern const CommandRow kClassWake;
extern const CommandRow kBroadcastWake;
extern const CommandRow kWakeAll;
// Asynchronous wake: ID 1144; no field.
extern const CommandRow kWakeStart;
extern const CommandRow kWakeStop;

extern const MultiTerminalRow kMultiQuick; // count 1148, box 1145
extern const MultiTerminalRow kMultiWake;  // count 1151, box 1012

} // namespace varno::terminal::first_level

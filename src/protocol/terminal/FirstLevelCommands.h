#pragma once

#include "protocol/terminal/CommandRow.h"
#include "protocol/terminal/QuickCommands.h"

namespace varno::terminal::first_level {

// Quick commands: fields ID + command; category + command.
extern const CommandRow kSingleQuick;
extern const CommandRow kCategoryQuick;
// Synchronous wake: ID + command; power class + command;
// countdown + command; command.
extern const CommandRow kSingleWake;
extern const CommandRow kClassWake;
extern const CommandRow kBroadcastWake;
extern const CommandRow kWakeAll;
// Asynchronous wake: ID; no field.
extern const CommandRow kWakeStart;
extern const CommandRow kWakeStop;

extern const MultiTerminalRow kMultiQuick; // count, box
extern const MultiTerminalRow kMultiWake;  // count, box

} // namespace varno::terminal::first_level

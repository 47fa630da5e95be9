#pragma once

#include "protocol/Codes.h"
#include "protocol/terminal/CommandRow.h"
#include "protocol/terminal/ParameterBlock.h"
#include "protocol/terminal/QuickCommands.h"

namespace varno::terminal::router {

// Quick commands: as on the first-level terminal page, with the router's labels.
extern const CommandRow kSingleQuick;      // ID, command
extern const CommandRow kCategoryQuick;    // category, command
extern const MultiTerminalRow kMultiQuick; // count, box

inline constexpr int kActivationPendingKind = kQueryRouterActivation;

// Management commands under the U packet header, addressed with the router marker 3F.
extern const CommandRow kConfiguration; // ID, quality, then the parameter block
extern const CommandRow kLogout;        // ID, quality, ID2
extern const CommandRow kArchiveQuery;  // ID, quality, archive index
extern const CommandRow kActivation;    // ID, quality, ID2
extern const CommandRow kAttributes;    // ID, quality
extern const CommandRow kControl;       // ID, quality, command type

} // namespace varno::terminal::router

#pragma once

#include "protocol/Codes.h"
#include "protocol/terminal/CommandRow.h"
#include "protocol/terminal/ParameterBlock.h"
#include "protocol/terminal/QuickCommands.h"

namespace varno::terminal::router {

// Quick commands: as on the first-level terminal page, with the router's labels.
extern const CommandRow kSingleQuick;      // ID 1143, command 1073
extern const CommandRow kCategoryQuick;    // category 1101, command 1098
extern const MultiTerminalRow kMultiQuick; // count 1151, box 1012

inline constexpr int kActivationPendingKind = kQueryRouterActivation;

// Management commands under the U packet header, addressed with the router marker 3F.
extern const CommandRow kConfiguration; // ID 1047, quality 1053, then the parameter block
extern const CommandRow kLogout;        // ID 1162, quality 1062, ID2 1063
extern const CommandRow kArchiveQuery;  // ID 1064, quality 1065, archive index 1066
extern const CommandRow kActivation;    // ID 1067, quality 1068, ID2 1069
extern const CommandRow kAttributes;    // ID 1164, quality 1072
extern const CommandRow kControl;       // ID 1075, quality 1076, command type 1077

} // namespace varno::terminal::router

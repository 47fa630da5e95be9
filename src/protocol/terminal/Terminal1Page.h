/*
 * Gives the control ids of the first-level terminal page and groups those of its two data boxes
 * for the shared page code. The page has two separate entry areas, one for quick commands and one
 * for synchronous wake, and each has its own command, ID, count and box control. The ids are
 * unique within this page only, as other pages use many of the same numbers for different
 * controls. Terminal1Table() returns the page description built from them.
 */
#pragma once

#include "protocol/page/PageTable.h"
#include "protocol/terminal/PageGroups.h"

// The first-level terminal page ("一级终端"): its controls and what its buttons do.
namespace varno::terminal {

namespace terminal1_ids {
// Quick group (with quick_group_ids).
inline constexpr int kQuickEntryId = 1147;
inline constexpr int kQuickEntryCommand = 1063;
inline constexpr int kQuickCount = 1148;
inline constexpr int kQuickDataBox = 1145;
inline constexpr int kQuickWriteButton = 1022;
// Synchronous wake.
inline constexpr int kSingleWakeId = 1010;
// Control numbers do not follow the layout of the rows: button 1006 reads 1010 and 1053, button
// 1110 reads 1062 and 1059, and button 1007 reads 1061 and 1057.
inline constexpr int kSingleWakeCommand = 1053;
inline constexpr int kSingleWakeButton = 1006;
inline constexpr int kPowerClass = 1062;
inline constexpr int kClassWakeCommand = 1059;
inline constexpr int kClassWakeButton = 1110;
inline constexpr int kCountdown = 1061;
inline constexpr int kBroadcastWakeCommand = 1057;
inline constexpr int kBroadcastWakeButton = 1007;
inline constexpr int kWakeEntryId = 1008;
inline constexpr int kWakeEntryCommand = 1100;
inline constexpr int kWakeWriteButton = 1097;
inline constexpr int kWakeCount = 1151;
inline constexpr int kWakeDataBox = 1012;
inline constexpr int kMultiWakeButton = 1005;
inline constexpr int kWakeAllButton = 1011;
inline constexpr int kWakeAllCommand = 1055;
// Labels of the wake command combos, shown with them in service mode.
inline constexpr int kSingleWakeCommandLabel = 1188;
// Labels have ids of their own and are listed in serviceModeOnly next to their combos. A new wake
// command combo needs both entries, or its label would not follow it.
inline constexpr int kClassWakeCommandLabel = 1189;
inline constexpr int kBroadcastWakeCommandLabel = 1190;
inline constexpr int kWakeEntryCommandLabel = 1191;
inline constexpr int kWakeAllCommandLabel = 1192;
// Asynchronous wake.
inline constexpr int kAsyncWakeId = 1144;
inline constexpr int kWakeStartButton = 1129;
inline constexpr int kWakeStopButton = 1018;
} // namespace terminal1_ids

inline constexpr CommandDataBoxIds kTerminal1QuickBox{.command = terminal1_ids::kQuickEntryCommand,
                                                      .id = terminal1_ids::kQuickEntryId,
                                                      .count = terminal1_ids::kQuickCount,
                                                      .box = terminal1_ids::kQuickDataBox};
// Used by both the write button and the multi-terminal wake button, which keeps the entry written
// and the data sent on the same controls.
inline constexpr CommandDataBoxIds kTerminal1WakeBox{.command = terminal1_ids::kWakeEntryCommand,
                                                     .id = terminal1_ids::kWakeEntryId,
                                                     .count = terminal1_ids::kWakeCount,
                                                     .box = terminal1_ids::kWakeDataBox};

const page::PageTable& Terminal1Table();

} // namespace varno::terminal

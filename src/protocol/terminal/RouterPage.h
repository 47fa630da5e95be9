/*
 * Lists the control ids of the router page and groups some of them into small descriptions that
 * shared page code can work with. Each id belongs to one page only: 1018 is the configuration
 * button here and on the second-level page, but the wake stop button on the first-level page. Ids
 * therefore have to be looked up through the table of the page they come from. The two
 * descriptions at the end tie the quick entry controls and the parameter controls together, and
 * RouterTable() hands out the page built on these ids.
 */
#pragma once

#include "protocol/page/PageTable.h"
#include "protocol/terminal/PageGroups.h"

// The router page ("路由"): its controls and what its buttons do.
namespace varno::terminal {

namespace router_ids {
// Quick group (with quick_group_ids).
inline constexpr int kQuickEntryId = 1008;
inline constexpr int kQuickEntryCommand = 1100;
inline constexpr int kQuickCount = 1151;
inline constexpr int kQuickDataBox = 1012;
inline constexpr int kQuickWriteButton = 1097;
// Configuration.
inline constexpr int kConfigId = 1047;
inline constexpr int kConfigQuality = 1053;
// The four check boxes and the four values after them are paired by position in kRouterParameters:
// 1049 goes with 1055, 1056 with 1057, 1058 with 1059 and 1060 with 1061. Adding or moving one
// means changing both arrays there in the same place.
inline constexpr int kFrequencyCheck = 1049;
inline constexpr int kRateCheck = 1056;
inline constexpr int kPowerCheck = 1058;
inline constexpr int kRetransmissionCheck = 1060;
inline constexpr int kFrequency = 1055;
inline constexpr int kRate = 1057;
inline constexpr int kPower = 1059;
inline constexpr int kRetransmissions = 1061;
inline constexpr int kConfigButton = 1018;
// Logout.
inline constexpr int kLogoutId = 1162;
inline constexpr int kLogoutQuality = 1062;
inline constexpr int kLogoutId2 = 1063;
inline constexpr int kLogoutButton = 1022;
// Activation.
inline constexpr int kActivationId = 1067;
inline constexpr int kActivationQuality = 1068;
inline constexpr int kActivationId2 = 1069;
inline constexpr int kActivationButton = 1070;
// Attributes.
inline constexpr int kAttributesId = 1164;
inline constexpr int kAttributesQuality = 1072;
inline constexpr int kAttributesButton = 1074;
// Control.
inline constexpr int kControlId = 1075;
inline constexpr int kControlQuality = 1076;
inline constexpr int kControlType = 1077;
inline constexpr int kControlButton = 1078;
// Archive query.
inline constexpr int kArchiveId = 1064;
inline constexpr int kArchiveQuality = 1065;
inline constexpr int kArchiveIndex = 1066;
inline constexpr int kArchiveButton = 1102;
} // namespace router_ids

// These are the same four numbers as kTerminal1WakeBox, where they describe the wake entry of
// another page, so this description fits only the router's own table.
inline constexpr CommandDataBoxIds kRouterQuickBox{.command = router_ids::kQuickEntryCommand,
                                                   .id = router_ids::kQuickEntryId,
                                                   .count = router_ids::kQuickCount,
                                                   .box = router_ids::kQuickDataBox};
// No heartbeat on the router.
inline constexpr ParameterBlockIds kRouterParameters{
    {router_ids::kFrequencyCheck, router_ids::kRateCheck, router_ids::kPowerCheck,
     router_ids::kRetransmissionCheck, 0},
    {router_ids::kFrequency, router_ids::kRate, router_ids::kPower, router_ids::kRetransmissions, 0}};

// "命令类型" items.
std::vector<std::string> RouterControlTypes();

const page::PageTable& RouterTable();

} // namespace varno::terminal

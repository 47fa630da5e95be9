/*
 * Gives the control ids of the second-level terminal page and pairs its parameter check boxes with
 * their values. The ids are valid for this page only: 1070 is the configuration category here but
 * the activation button on the router page. Most rows have their own ID1, quality and ID2
 * controls, so a value entered for one command does not carry over to another. Terminal2Table()
 * returns the page built from these ids.
 */
#pragma once

#include "protocol/page/PageTable.h"
#include "protocol/terminal/PageGroups.h"

// The second-level terminal page ("二级终端"): its controls and what its buttons do.
namespace varno::terminal {

namespace terminal2_ids {
// Configuration.
inline constexpr int kConfigId1 = 1047;
inline constexpr int kConfigQuality = 1053;
inline constexpr int kConfigId2 = 1054;
inline constexpr int kConfigCategory = 1070;
inline constexpr int kFrequencyCheck = 1049;
inline constexpr int kRateCheck = 1056;
inline constexpr int kPowerCheck = 1058;
inline constexpr int kRetransmissionCheck = 1060;
// The heartbeat check and its value 1052 fill the fifth place in kTerminal2Parameters, which the
// router page sets to 0.
inline constexpr int kHeartbeatCheck = 1051;
inline constexpr int kFrequency = 1055;
inline constexpr int kRate = 1057;
inline constexpr int kPower = 1059;
inline constexpr int kRetransmissions = 1061;
inline constexpr int kHeartbeat = 1052;
inline constexpr int kConfigButton = 1018;
// Logout.
inline constexpr int kLogoutId1 = 1162;
inline constexpr int kLogoutQuality = 1062;
inline constexpr int kLogoutId2 = 1067;
inline constexpr int kLogoutCategory = 1073;
inline constexpr int kLogoutIndex = 1063;
inline constexpr int kLogoutButton = 1022;
// Archive query.
inline constexpr int kArchiveId1 = 1064;
inline constexpr int kArchiveQuality = 1065;
inline constexpr int kArchiveId2 = 1068;
inline constexpr int kArchiveIndex = 1066;
inline constexpr int kArchiveButton = 1102;
// Attributes.
inline constexpr int kAttributesId1 = 1164;
inline constexpr int kAttributesQuality = 1072;
inline constexpr int kAttributesId2 = 1069;
inline constexpr int kAttributesButton = 1074;
// U packet.
inline constexpr int kUId1 = 1157;
inline constexpr int kUQuality = 1050;
inline constexpr int kUId2 = 1076;
inline constexpr int kUCategory = 1075;
inline constexpr int kUSequence = 1168;
// Only the first box is named; the others are reached by adding 0 to 11. Ids 1083 to 1094 must
// therefore stay consecutive and must not be given to other controls of this page.
inline constexpr int kFirstUHexBox = 1083;
inline constexpr int kUHexBoxes = 12;
inline constexpr int kSendUButton = 1020;
} // namespace terminal2_ids

// Check boxes and values are matched by position, so both lists must keep the order frequency,
// rate, power, retransmissions, heartbeat.
inline constexpr ParameterBlockIds kTerminal2Parameters{
    {terminal2_ids::kFrequencyCheck, terminal2_ids::kRateCheck, terminal2_ids::kPowerCheck,
     terminal2_ids::kRetransmissionCheck, terminal2_ids::kHeartbeatCheck},
    {terminal2_ids::kFrequency, terminal2_ids::kRate, terminal2_ids::kPower, terminal2_ids::kRetransmissions,
     terminal2_ids::kHeartbeat}};

const page::PageTable& Terminal2Table();

} // namespace varno::terminal

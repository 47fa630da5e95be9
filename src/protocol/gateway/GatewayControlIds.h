#pragma once

// The gateway page's numbered controls: the page names its buttons and fields by these,
// and the runner types into the same fields.
#include <array>

namespace varno::gateway::ids {

// Configuration.
inline constexpr int kSetTime = 1008; // doubles as the service-mode switch
inline constexpr int kUpdateReportsOn = 1005;
inline constexpr int kUpdateReportsOff = 1007;
inline constexpr int kDisplayNumberOn = 1009;
inline constexpr int kDisplayNumberOff = 1010;
inline constexpr int kSetHeartbeatPeriod = 1012;
inline constexpr int kSetPowerLevel = 1049;
inline constexpr int kFactoryReset = 1108;
inline constexpr std::array<int, 4> kTimeBoxes{1104, 1105, 1106, 1107};
inline constexpr int kDisplayNumber = 1050;
inline constexpr int kHeartbeatPeriod = 1143;
inline constexpr int kPowerLevel = 1058;

// Wireless.
inline constexpr int kSetFrequencyNumber = 1013;
inline constexpr int kSingleNetworking = 1027;
inline constexpr int kDeleteTerminals = 1016;
inline constexpr int kJumpWithTerminals = 1015;
inline constexpr int kJumpAlone = 1024;
inline constexpr int kMultiNetworking = 1026;
inline constexpr int kStopFrequencySearch = 1042;
inline constexpr int kOwnFrequencySearch = 1030;
inline constexpr int kBandFrequencySearch = 1040;
inline constexpr int kFrequencyNumber = 1144;
inline constexpr int kJumpWithTerminalsTarget = 1052;
inline constexpr int kJumpAloneTarget = 1053;
inline constexpr int kNetworkingRounds = 1025;
inline constexpr int kOwnSearchRounds = 1145;
inline constexpr int kBandSearchRounds = 1148;

// Queries.
inline constexpr int kGetCurrentTime = 1031;
inline constexpr int kGetWireless = 1006;
inline constexpr int kGetRunning = 1033;
inline constexpr int kGetSerialNumber = 1034;
inline constexpr int kQueryVersion = 1035;
inline constexpr int kQueryDisplayNumbers = 1011;
inline constexpr int kAnomalyQuery = 1038;
inline constexpr int kLostContactQuery = 1044;
inline constexpr int kGetTerminalStatus = 1032;
inline constexpr int kAnomalyClass = 1054;
inline constexpr int kAnomalyGroup = 1056;
inline constexpr int kLostContactClass = 1055;
inline constexpr int kLostContactGroup = 1057;
inline constexpr int kStatusTerminalId = 1147;

// Control and retrieval.
inline constexpr int kReset = 1109;
inline constexpr int kBuildAttributeTable = 1046;
inline constexpr int kGetTerminalAttributes = 1048;
inline constexpr int kAttributesTerminalId = 1047;

// Backup and clone: the group shows in service mode only.
inline constexpr int kCloneGroup = 1187;
inline constexpr int kStartBackup = 1184;
inline constexpr int kStartRestore = 1185;
inline constexpr int kGetCloneParameters = 1186;
inline constexpr int kReadCloneData = 1018;
inline constexpr int kOpenCloneFile = 1110;
inline constexpr int kWriteCloneData = 1020;
// The group's buttons that send a command frame of their own.
inline constexpr std::array<int, 3> kCloneCommandButtons{kStartBackup, kStartRestore, kGetCloneParameters};

} // namespace varno::gateway::ids

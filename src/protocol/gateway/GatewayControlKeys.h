#pragma once

// The gateway page's controls by key: the page names its buttons and fields by these, and
// the runner types into the same fields.
#include <array>
#include <string_view>

namespace varno::gateway::keys {

// Configuration.
inline constexpr std::string_view kSetTime = "gateway.set-time"; // doubles as the service-mode switch
inline constexpr std::string_view kUpdateReportsOn = "gateway.update-reports-on";
inline constexpr std::string_view kUpdateReportsOff = "gateway.update-reports-off";
inline constexpr std::string_view kDisplayNumberOn = "gateway.display-number-on";
inline constexpr std::string_view kDisplayNumberOff = "gateway.display-number-off";
inline constexpr std::string_view kSetHeartbeatPeriod = "gateway.set-heartbeat-period";
inline constexpr std::string_view kSetPowerLevel = "gateway.set-power-level";
inline constexpr std::string_view kFactoryReset = "gateway.factory-reset";
inline constexpr std::array<std::string_view, 4> kTimeBoxes{"gateway.time-box-1", "gateway.time-box-2",
                                                            "gateway.time-box-3", "gateway.time-box-4"};
inline constexpr std::string_view kDisplayNumber = "gateway.display-number";
inline constexpr std::string_view kHeartbeatPeriod = "gateway.heartbeat-period";
inline constexpr std::string_view kPowerLevel = "gateway.power-level";

// Wireless.
inline constexpr std::string_view kSetFrequencyNumber = "gateway.set-frequency-number";
inline constexpr std::string_view kSingleNetworking = "gateway.single-networking";
inline constexpr std::string_view kDeleteTerminals = "gateway.delete-terminals";
inline constexpr std::string_view kJumpWithTerminals = "gateway.jump-with-terminals";
inline constexpr std::string_view kJumpAlone = "gateway.jump-alone";
inline constexpr std::string_view kMultiNetworking = "gateway.multi-networking";
inline constexpr std::string_view kStopFrequencySearch = "gateway.stop-frequency-search";
inline constexpr std::string_view kOwnFrequencySearch = "gateway.own-frequency-search";
inline constexpr std::string_view kBandFrequencySearch = "gateway.band-frequency-search";
inline constexpr std::string_view kFrequencyNumber = "gateway.frequency-number";
inline constexpr std::string_view kJumpWithTerminalsTarget = "gateway.jump-with-terminals-target";
inline constexpr std::string_view kJumpAloneTarget = "gateway.jump-alone-target";
inline constexpr std::string_view kNetworkingRounds = "gateway.networking-rounds";
inline constexpr std::string_view kOwnSearchRounds = "gateway.own-search-rounds";
inline constexpr std::string_view kBandSearchRounds = "gateway.band-search-rounds";

// Queries.
inline constexpr std::string_view kGetCurrentTime = "gateway.get-current-time";
inline constexpr std::string_view kGetWireless = "gateway.get-wireless";
inline constexpr std::string_view kGetRunning = "gateway.get-running";
inline constexpr std::string_view kGetSerialNumber = "gateway.get-serial-number";
inline constexpr std::string_view kQueryVersion = "gateway.query-version";
inline constexpr std::string_view kQueryDisplayNumbers = "gateway.query-display-numbers";
inline constexpr std::string_view kAnomalyQuery = "gateway.anomaly-query";
inline constexpr std::string_view kLostContactQuery = "gateway.lost-contact-query";
inline constexpr std::string_view kGetTerminalStatus = "gateway.get-terminal-status";
inline constexpr std::string_view kAnomalyClass = "gateway.anomaly-class";
inline constexpr std::string_view kAnomalyGroup = "gateway.anomaly-group";
inline constexpr std::string_view kLostContactClass = "gateway.lost-contact-class";
inline constexpr std::string_view kLostContactGroup = "gateway.lost-contact-group";
inline constexpr std::string_view kStatusTerminalId = "gateway.status-terminal-id";

// Control and retrieval.
inline constexpr std::string_view kReset = "gateway.reset";
inline constexpr std::string_view kBuildAttributeTable = "gateway.build-attribute-table";
inline constexpr std::string_view kGetTerminalAttributes = "gateway.get-terminal-attributes";
inline constexpr std::string_view kAttributesTerminalId = "gateway.attributes-terminal-id";

// Backup and clone: the group shows in service mode only.
inline constexpr std::string_view kCloneGroup = "gateway.clone-group";
inline constexpr std::string_view kStartBackup = "gateway.start-backup";
inline constexpr std::string_view kStartRestore = "gateway.start-restore";
inline constexpr std::string_view kGetCloneParameters = "gateway.get-clone-parameters";
inline constexpr std::string_view kReadCloneData = "gateway.read-clone-data";
inline constexpr std::string_view kOpenCloneFile = "gateway.open-clone-file";
inline constexpr std::string_view kWriteCloneData = "gateway.write-clone-data";
// The group's buttons that send a command frame of their own.
inline constexpr std::array<std::string_view, 3> kCloneCommandButtons{kStartBackup, kStartRestore,
                                                                      kGetCloneParameters};

} // namespace varno::gateway::keys

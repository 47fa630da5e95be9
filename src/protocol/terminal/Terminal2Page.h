#pragma once

#include "protocol/page/PageTable.h"
#include "protocol/terminal/PageGroups.h"

// The second-level terminal page ("二级终端"): its controls and what its buttons do.
namespace varno::terminal {

namespace terminal2_keys {
// Configuration.
inline constexpr std::string_view kConfigId1 = "terminal2.config-id1";
inline constexpr std::string_view kConfigQuality = "terminal2.config-quality";
inline constexpr std::string_view kConfigId2 = "terminal2.config-id2";
inline constexpr std::string_view kConfigCategory = "terminal2.config-category";
inline constexpr std::string_view kFrequencyCheck = "terminal2.frequency-check";
inline constexpr std::string_view kRateCheck = "terminal2.rate-check";
inline constexpr std::string_view kPowerCheck = "terminal2.power-check";
inline constexpr std::string_view kRetransmissionCheck = "terminal2.retransmission-check";
inline constexpr std::string_view kHeartbeatCheck = "terminal2.heartbeat-check";
inline constexpr std::string_view kFrequency = "terminal2.frequency";
inline constexpr std::string_view kRate = "terminal2.rate";
inline constexpr std::string_view kPower = "terminal2.power";
inline constexpr std::string_view kRetransmissions = "terminal2.retransmissions";
inline constexpr std::string_view kHeartbeat = "terminal2.heartbeat";
inline constexpr std::string_view kConfigButton = "terminal2.config-button";
// Logout.
inline constexpr std::string_view kLogoutId1 = "terminal2.logout-id1";
inline constexpr std::string_view kLogoutQuality = "terminal2.logout-quality";
inline constexpr std::string_view kLogoutId2 = "terminal2.logout-id2";
inline constexpr std::string_view kLogoutCategory = "terminal2.logout-category";
inline constexpr std::string_view kLogoutIndex = "terminal2.logout-index";
inline constexpr std::string_view kLogoutButton = "terminal2.logout-button";
// Archive query.
inline constexpr std::string_view kArchiveId1 = "terminal2.archive-id1";
inline constexpr std::string_view kArchiveQuality = "terminal2.archive-quality";
inline constexpr std::string_view kArchiveId2 = "terminal2.archive-id2";
inline constexpr std::string_view kArchiveIndex = "terminal2.archive-index";
inline constexpr std::string_view kArchiveButton = "terminal2.archive-button";
// Attributes.
inline constexpr std::string_view kAttributesId1 = "terminal2.attributes-id1";
inline constexpr std::string_view kAttributesQuality = "terminal2.attributes-quality";
inline constexpr std::string_view kAttributesId2 = "terminal2.attributes-id2";
inline constexpr std::string_view kAttributesButton = "terminal2.attributes-button";
// U packet.
inline constexpr std::string_view kUId1 = "terminal2.u-id1";
inline constexpr std::string_view kUQuality = "terminal2.u-quality";
inline constexpr std::string_view kUId2 = "terminal2.u-id2";
inline constexpr std::string_view kUCategory = "terminal2.u-category";
inline constexpr std::string_view kUSequence = "terminal2.u-sequence";
inline constexpr std::array<std::string_view, 12> kUHexBoxes{
    "terminal2.u-hex-box-1", "terminal2.u-hex-box-2",  "terminal2.u-hex-box-3",  "terminal2.u-hex-box-4",
    "terminal2.u-hex-box-5", "terminal2.u-hex-box-6",  "terminal2.u-hex-box-7",  "terminal2.u-hex-box-8",
    "terminal2.u-hex-box-9", "terminal2.u-hex-box-10", "terminal2.u-hex-box-11", "terminal2.u-hex-box-12"};
inline constexpr std::string_view kSendUButton = "terminal2.send-u-button";
} // namespace terminal2_keys

inline constexpr ParameterBlockKeys kTerminal2Parameters{
    {terminal2_keys::kFrequencyCheck, terminal2_keys::kRateCheck, terminal2_keys::kPowerCheck,
     terminal2_keys::kRetransmissionCheck, terminal2_keys::kHeartbeatCheck},
    {terminal2_keys::kFrequency, terminal2_keys::kRate, terminal2_keys::kPower,
     terminal2_keys::kRetransmissions, terminal2_keys::kHeartbeat}};

const page::PageTable& Terminal2Table();

} // namespace varno::terminal

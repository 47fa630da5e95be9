#pragma once

#include "protocol/page/PageTable.h"
#include "protocol/terminal/PageGroups.h"

// The router page ("路由"): its controls and what its buttons do.
namespace varno::terminal {

namespace router_keys {
// Quick group (with the group's own keys below).
inline constexpr std::string_view kQuickEntryId = "router.quick-entry-id";
inline constexpr std::string_view kQuickEntryCommand = "router.quick-entry-command";
inline constexpr std::string_view kQuickCount = "router.quick-count";
inline constexpr std::string_view kQuickDataBox = "router.quick-data-box";
inline constexpr std::string_view kQuickWriteButton = "router.quick-write-button";
// Configuration.
inline constexpr std::string_view kConfigId = "router.config-id";
inline constexpr std::string_view kConfigQuality = "router.config-quality";
inline constexpr std::string_view kFrequencyCheck = "router.frequency-check";
inline constexpr std::string_view kRateCheck = "router.rate-check";
inline constexpr std::string_view kPowerCheck = "router.power-check";
inline constexpr std::string_view kRetransmissionCheck = "router.retransmission-check";
inline constexpr std::string_view kFrequency = "router.frequency";
inline constexpr std::string_view kRate = "router.rate";
inline constexpr std::string_view kPower = "router.power";
inline constexpr std::string_view kRetransmissions = "router.retransmissions";
inline constexpr std::string_view kConfigButton = "router.config-button";
// Logout.
inline constexpr std::string_view kLogoutId = "router.logout-id";
inline constexpr std::string_view kLogoutQuality = "router.logout-quality";
inline constexpr std::string_view kLogoutId2 = "router.logout-id2";
inline constexpr std::string_view kLogoutButton = "router.logout-button";
// Activation.
inline constexpr std::string_view kActivationId = "router.activation-id";
inline constexpr std::string_view kActivationQuality = "router.activation-quality";
inline constexpr std::string_view kActivationId2 = "router.activation-id2";
inline constexpr std::string_view kActivationButton = "router.activation-button";
// Attributes.
inline constexpr std::string_view kAttributesId = "router.attributes-id";
inline constexpr std::string_view kAttributesQuality = "router.attributes-quality";
inline constexpr std::string_view kAttributesButton = "router.attributes-button";
// Control.
inline constexpr std::string_view kControlId = "router.control-id";
inline constexpr std::string_view kControlQuality = "router.control-quality";
inline constexpr std::string_view kControlType = "router.control-type";
inline constexpr std::string_view kControlButton = "router.control-button";
// Archive query.
inline constexpr std::string_view kArchiveId = "router.archive-id";
inline constexpr std::string_view kArchiveQuality = "router.archive-quality";
inline constexpr std::string_view kArchiveIndex = "router.archive-index";
inline constexpr std::string_view kArchiveButton = "router.archive-button";
} // namespace router_keys

inline constexpr CommandDataBoxKeys kRouterQuickBox{.command = router_keys::kQuickEntryCommand,
                                                    .id = router_keys::kQuickEntryId,
                                                    .count = router_keys::kQuickCount,
                                                    .box = router_keys::kQuickDataBox};
// No heartbeat on the router.
inline constexpr ParameterBlockKeys kRouterParameters{
    {router_keys::kFrequencyCheck,
     router_keys::kRateCheck,
     router_keys::kPowerCheck,
     router_keys::kRetransmissionCheck,
     {}},
    {router_keys::kFrequency, router_keys::kRate, router_keys::kPower, router_keys::kRetransmissions, {}}};

// "命令类型" items.
std::vector<std::string> RouterControlTypes();

// The router's quick group and packet group.
inline constexpr QuickGroupKeys kRouterQuickGroup{.id = "router.quick-id",
                                                  .command = "router.quick-command",
                                                  .singleButton = "router.quick-single-button",
                                                  .category = "router.quick-category",
                                                  .categoryCommand = "router.quick-category-command",
                                                  .categoryButton = "router.quick-category-button",
                                                  .multiButton = "router.quick-multi-button"};
inline constexpr PacketGroupKeys kRouterPacketGroup{
    .hexBoxes = {"router.hex-box-1", "router.hex-box-2", "router.hex-box-3", "router.hex-box-4",
                 "router.hex-box-5", "router.hex-box-6", "router.hex-box-7", "router.hex-box-8",
                 "router.hex-box-9", "router.hex-box-10", "router.hex-box-11", "router.hex-box-12",
                 "router.hex-box-13", "router.hex-box-14", "router.hex-box-15", "router.hex-box-16"},
    .writeUButton = "router.write-u-button",
    .writePButton = "router.write-p-button",
    .writeMButton = "router.write-m-button",
    .clearButton = "router.clear-button",
    .uId = "router.u-id",
    .uQuality = "router.u-quality",
    .sendUButton = "router.send-u-button",
    .uData = "router.u-data",
    .pId = "router.p-id",
    .pQuality = "router.p-quality",
    .pCount = "router.p-count",
    .openPButton = "router.open-p-button",
    .sendPButton = "router.send-p-button",
    .closePButton = "router.close-p-button",
    .pData = "router.p-data",
    .mId = "router.m-id",
    .mQuality = "router.m-quality",
    .sendMButton = "router.send-m-button",
    .mData = "router.m-data",
};

const page::PageTable& RouterTable();

} // namespace varno::terminal

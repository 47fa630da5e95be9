#pragma once

#include "protocol/page/PageTable.h"
#include "protocol/terminal/PageGroups.h"

// The first-level terminal page ("一级终端"): its controls and what its buttons do.
namespace varno::terminal {

namespace terminal1_keys {
// Quick group (with the group's own keys below).
inline constexpr std::string_view kQuickEntryId = "terminal1.quick-entry-id";
inline constexpr std::string_view kQuickEntryCommand = "terminal1.quick-entry-command";
inline constexpr std::string_view kQuickCount = "terminal1.quick-count";
inline constexpr std::string_view kQuickDataBox = "terminal1.quick-data-box";
inline constexpr std::string_view kQuickWriteButton = "terminal1.quick-write-button";
// Synchronous wake.
inline constexpr std::string_view kSingleWakeId = "terminal1.single-wake-id";
inline constexpr std::string_view kSingleWakeCommand = "terminal1.single-wake-command";
inline constexpr std::string_view kSingleWakeButton = "terminal1.single-wake-button";
inline constexpr std::string_view kPowerClass = "terminal1.power-class";
inline constexpr std::string_view kClassWakeCommand = "terminal1.class-wake-command";
inline constexpr std::string_view kClassWakeButton = "terminal1.class-wake-button";
inline constexpr std::string_view kCountdown = "terminal1.countdown";
inline constexpr std::string_view kBroadcastWakeCommand = "terminal1.broadcast-wake-command";
inline constexpr std::string_view kBroadcastWakeButton = "terminal1.broadcast-wake-button";
inline constexpr std::string_view kWakeEntryId = "terminal1.wake-entry-id";
inline constexpr std::string_view kWakeEntryCommand = "terminal1.wake-entry-command";
inline constexpr std::string_view kWakeWriteButton = "terminal1.wake-write-button";
inline constexpr std::string_view kWakeCount = "terminal1.wake-count";
inline constexpr std::string_view kWakeDataBox = "terminal1.wake-data-box";
inline constexpr std::string_view kMultiWakeButton = "terminal1.multi-wake-button";
inline constexpr std::string_view kWakeAllButton = "terminal1.wake-all-button";
inline constexpr std::string_view kWakeAllCommand = "terminal1.wake-all-command";
// Labels of the wake command combos, shown with them in service mode.
inline constexpr std::string_view kSingleWakeCommandLabel = "terminal1.single-wake-command-label";
inline constexpr std::string_view kClassWakeCommandLabel = "terminal1.class-wake-command-label";
inline constexpr std::string_view kBroadcastWakeCommandLabel = "terminal1.broadcast-wake-command-label";
inline constexpr std::string_view kWakeEntryCommandLabel = "terminal1.wake-entry-command-label";
inline constexpr std::string_view kWakeAllCommandLabel = "terminal1.wake-all-command-label";
// Asynchronous wake.
inline constexpr std::string_view kAsyncWakeId = "terminal1.async-wake-id";
inline constexpr std::string_view kWakeStartButton = "terminal1.wake-start-button";
inline constexpr std::string_view kWakeStopButton = "terminal1.wake-stop-button";
} // namespace terminal1_keys

inline constexpr CommandDataBoxKeys kTerminal1QuickBox{.command = terminal1_keys::kQuickEntryCommand,
                                                       .id = terminal1_keys::kQuickEntryId,
                                                       .count = terminal1_keys::kQuickCount,
                                                       .box = terminal1_keys::kQuickDataBox};
inline constexpr CommandDataBoxKeys kTerminal1WakeBox{.command = terminal1_keys::kWakeEntryCommand,
                                                      .id = terminal1_keys::kWakeEntryId,
                                                      .count = terminal1_keys::kWakeCount,
                                                      .box = terminal1_keys::kWakeDataBox};

// The page's quick group and packet group.
inline constexpr QuickGroupKeys kTerminal1QuickGroup{.id = "terminal1.quick-id",
                                                     .command = "terminal1.quick-command",
                                                     .singleButton = "terminal1.quick-single-button",
                                                     .category = "terminal1.quick-category",
                                                     .categoryCommand = "terminal1.quick-category-command",
                                                     .categoryButton = "terminal1.quick-category-button",
                                                     .multiButton = "terminal1.quick-multi-button"};
inline constexpr PacketGroupKeys kTerminal1PacketGroup{
    .hexBoxes = {"terminal1.hex-box-1", "terminal1.hex-box-2", "terminal1.hex-box-3", "terminal1.hex-box-4",
                 "terminal1.hex-box-5", "terminal1.hex-box-6", "terminal1.hex-box-7", "terminal1.hex-box-8",
                 "terminal1.hex-box-9", "terminal1.hex-box-10", "terminal1.hex-box-11",
                 "terminal1.hex-box-12", "terminal1.hex-box-13", "terminal1.hex-box-14",
                 "terminal1.hex-box-15", "terminal1.hex-box-16"},
    .writeUButton = "terminal1.write-u-button",
    .writePButton = "terminal1.write-p-button",
    .writeMButton = "terminal1.write-m-button",
    .clearButton = "terminal1.clear-button",
    .uId = "terminal1.u-id",
    .uQuality = "terminal1.u-quality",
    .sendUButton = "terminal1.send-u-button",
    .uData = "terminal1.u-data",
    .pId = "terminal1.p-id",
    .pQuality = "terminal1.p-quality",
    .pCount = "terminal1.p-count",
    .openPButton = "terminal1.open-p-button",
    .sendPButton = "terminal1.send-p-button",
    .closePButton = "terminal1.close-p-button",
    .pData = "terminal1.p-data",
    .mId = "terminal1.m-id",
    .mQuality = "terminal1.m-quality",
    .sendMButton = "terminal1.send-m-button",
    .mData = "terminal1.m-data",
};

const page::PageTable& Terminal1Table();

} // namespace varno::terminal

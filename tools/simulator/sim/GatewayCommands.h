#pragma once

#include "sim/DownlinkParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace varno::sim {

enum class Action {
    SetTime,
    UpdateReports,
    FactoryReset,
    DisplayClose,
    DisplayOpen,
    HeartbeatPeriod,
    PowerLevel,
    FrequencyNumber,
    Jump,
    SingleNetworking,
    MultiNetworking,
    DeleteTerminals,
    OwnFrequencySearch,
    BandFrequencySearch,
    StopSearch,
    TerminalCommand, // quick and wake commands the gateway only relays
    WakeTerminal,    // relayed, and the terminal reports it is awake
    Reset,
    QueryTime,
    Query, // data answer of the row's query kind
    BuildAttributeTable,
    GetTerminalAttributes,
    OpenPChannel,
    ClosePChannel,
    UPacket,
    PPacket,
    MPacket,
    Backup,
    Restore,
    CloneParameters,
    CloneRead,
    CloneWrite,
};

enum class PayloadRule {
    Exact,      // exactly `size` bytes
    AtLeast,    // `size` bytes or more
    PacketData, // `size` header bytes, then 1 to `maxPieces` pieces of 16 bytes
};

struct CommandRow {
    std::uint8_t commandClass;
    std::uint8_t code;
    const char* name;
    Action action;
    PayloadRule rule;
    std::size_t size;
    std::size_t maxPieces = 0;
    DataAnswerKind dataAnswer = DataAnswerKind::None;
};

const CommandRow* FindCommand(std::uint8_t commandClass, std::uint8_t code);
bool PayloadFits(const CommandRow& row, std::size_t payloadSize);

// A short readable description of what was received.
std::string DescribeDownlink(const DownlinkParse& parse);

} // namespace varno::sim

#include "sim/GatewayCommands.h"

#include "sim/Wire.h"

#include <array>
#include <cstdio>

namespace varno::sim {

namespace {

using enum Action;
using enum PayloadRule;
namespace code = command_code;

constexpr std::array kCommands{
    CommandRow{command_class::kConfiguration, code::configuration::kSetTime, "set time", SetTime, Exact, 4},
    CommandRow{command_class::kConfiguration, code::configuration::kUpdateReports, "terminal update reports",
               UpdateReports, Exact, 2},
    CommandRow{command_class::kConfiguration, code::configuration::kFactoryReset, "factory reset",
               FactoryReset, Exact, 0},
    CommandRow{command_class::kConfiguration, code::configuration::kDisplayNumberOff, "display number off",
               DisplayClose, Exact, 2},
    CommandRow{command_class::kConfiguration, code::configuration::kDisplayNumberOn, "display number on",
               DisplayOpen, Exact, 2},
    CommandRow{command_class::kConfiguration, code::configuration::kHeartbeatPeriod, "set heartbeat period",
               HeartbeatPeriod, Exact, 2},
    CommandRow{command_class::kConfiguration, code::configuration::kPowerLevel, "set power level", PowerLevel,
               Exact, 2},
    CommandRow{command_class::kNetwork, code::network::kFrequencyNumber, "set frequency number",
               FrequencyNumber, Exact, 2},
    CommandRow{command_class::kNetwork, code::network::kJumpWithTerminals, "jump with terminals", Jump, Exact,
               2},
    CommandRow{command_class::kNetwork, code::network::kDeleteTerminals, "delete terminals in network",
               DeleteTerminals, Exact, 0},
    CommandRow{command_class::kNetwork, code::network::kJumpAlone, "jump alone", Jump, Exact, 2},
    CommandRow{command_class::kNetwork, code::network::kMultiNetworking, "multi-terminal networking",
               MultiNetworking, Exact, 4},
    CommandRow{command_class::kNetwork, code::network::kSingleNetworking, "single-terminal networking",
               SingleNetworking, Exact, 0},
    CommandRow{command_class::kNetwork, code::network::kOwnFrequencySearch, "own usable frequency search",
               OwnFrequencySearch, Exact, 4},
    CommandRow{command_class::kNetwork, code::network::kBandFrequencySearch,
               "in-band usable frequency search", BandFrequencySearch, Exact, 4},
    CommandRow{command_class::kNetwork, code::network::kStopFrequencySearch, "stop frequency search",
               StopSearch, Exact, 0},
    CommandRow{command_class::kTerminal, code::terminal::kSingleQuick, "single-terminal quick command",
               TerminalCommand, Exact, 4},
    CommandRow{command_class::kTerminal, code::terminal::kCategoryQuick, "same-category quick command",
               TerminalCommand, Exact, 4},
    CommandRow{command_class::kTerminal, code::terminal::kMultiQuick, "multi-terminal quick command",
               TerminalCommand, AtLeast, 2},
    CommandRow{command_class::kTerminal, code::terminal::kMultiWake, "multi-terminal wake", TerminalCommand,
               AtLeast, 2},
    CommandRow{command_class::kTerminal, code::terminal::kWakeStart, "start terminal wake-up", WakeTerminal,
               Exact, 2},
    CommandRow{command_class::kTerminal, code::terminal::kWakeStop, "stop terminal wake-up", TerminalCommand,
               Exact, 0},
    CommandRow{command_class::kTerminal, code::terminal::kReset, "reset", Reset, Exact, 0},
    CommandRow{command_class::kTerminal, code::terminal::kSingleWake, "single-terminal wake", WakeTerminal,
               Exact, 4},
    CommandRow{command_class::kTerminal, code::terminal::kWakeAll, "wake all", TerminalCommand, Exact, 2},
    CommandRow{command_class::kTerminal, code::terminal::kBroadcastWake, "broadcast wake", TerminalCommand,
               Exact, 4},
    CommandRow{command_class::kTerminal, code::terminal::kClassWake, "same-class wake", TerminalCommand,
               Exact, 4},
    CommandRow{command_class::kQuery, code::query::kTime, "get current time", QueryTime, Exact, 0},
    CommandRow{command_class::kQuery, code::query::kTerminalStatus, "get latest terminal status", Query,
               Exact, 2, 0, DataAnswerKind::TerminalStatus},
    CommandRow{command_class::kQuery, code::query::kWireless, "get wireless attributes", Query, Exact, 0, 0,
               DataAnswerKind::Wireless},
    CommandRow{command_class::kQuery, code::query::kSerialNumber, "get serial number", Query, Exact, 0, 0,
               DataAnswerKind::SerialNumber},
    CommandRow{command_class::kQuery, code::query::kRunning, "get running information", Query, Exact, 0, 0,
               DataAnswerKind::Running},
    CommandRow{command_class::kQuery, code::query::kAnomaly, "terminal anomaly query", Query, Exact, 4, 0,
               DataAnswerKind::Anomaly},
    CommandRow{command_class::kQuery, code::query::kLostContact, "terminal lost-contact query", Query, Exact,
               4, 0, DataAnswerKind::LostContact},
    CommandRow{command_class::kQuery, code::query::kVersion, "query version", Query, Exact, 0, 0,
               DataAnswerKind::Version},
    CommandRow{command_class::kQuery, code::query::kDisplayNumbers, "query display numbers", Query, Exact, 0,
               0, DataAnswerKind::DisplayNumbers},
    CommandRow{command_class::kRetrieval, code::retrieval::kBuildAttributeTable,
               "build static attribute table", BuildAttributeTable, Exact, 0},
    CommandRow{command_class::kRetrieval, code::retrieval::kTerminalAttributes, "get terminal attributes",
               GetTerminalAttributes, Exact, 2},
    CommandRow{command_class::kPacket, code::packet::kOpenDownlinkP, "open downlink P channel", OpenPChannel,
               Exact, 4},
    CommandRow{command_class::kPacket, code::packet::kDownlinkM, "downlink M packet", MPacket, PacketData, 4,
               64},
    CommandRow{command_class::kPacket, code::packet::kDownlinkU, "downlink U packet", UPacket, Exact, 20},
    CommandRow{command_class::kPacket, code::packet::kDownlinkP, "downlink P packet", PPacket, PacketData, 4,
               8},
    CommandRow{command_class::kPacket, code::packet::kCloseDownlinkP, "close downlink P channel",
               ClosePChannel, Exact, 4},
    CommandRow{command_class::kBackupAndClone, code::backup_and_clone::kBackup, "start backup", Backup, Exact,
               0},
    CommandRow{command_class::kBackupAndClone, code::backup_and_clone::kRestore, "start restore", Restore,
               Exact, 0},
    CommandRow{command_class::kBackupAndClone, code::backup_and_clone::kCloneRead, "clone read request",
               CloneRead, Exact, 4},
    CommandRow{command_class::kBackupAndClone, code::backup_and_clone::kCloneWrite, "clone write", CloneWrite,
               Exact, 260},
    CommandRow{command_class::kBackupAndClone, code::backup_and_clone::kCloneParameters,
               "get clone parameters", CloneParameters, Exact, 0},
};

} // namespace

// Returns null for an unknown pair, which callers must test before use. Otherwise the pointer
// refers to the constant table, so it stays valid and must not be freed.
const CommandRow* FindCommand(std::uint8_t commandClass, std::uint8_t code) {
    for (const CommandRow& row : kCommands) {
        // Both values have to match, as a code is looked up only within its class. The first match
        // wins, so a second row with the same pair would never be reached.
        if (row.commandClass == commandClass && row.code == code)
            return &row;
    }
    return nullptr;
}

// Checks the length only; the values inside the payload are left to the handlers. For `Exact` and
// `AtLeast` the size is the whole payload, whereas for `PacketData` it is just the header before
// the pieces.
bool PayloadFits(const CommandRow& row, std::size_t payloadSize) {
    switch (row.rule) {
    case Exact:
        return payloadSize == row.size;
    case AtLeast:
        return payloadSize >= row.size;
    case PacketData: {
        // The first test must stay first: the sizes are unsigned, so a payload shorter than the
        // header would wrap to a huge number in the subtraction. It also refuses a header with no
        // data. With a header of 4, a payload of 44 leaves 40 bytes, which is not a multiple of
        // 16, and is refused.
        if (payloadSize <= row.size || (payloadSize - row.size) % 16 != 0)
            return false;
        // For the downlink P packet, with a header of 4 and a limit of 8, lengths from 20 to 132
        // in steps of 16 pass. A length of 148 would be 9 pieces and is refused. This bounds a
        // single packet; AnswerPacket separately checks the room left in the open channel.
        return (payloadSize - row.size) / 16 <= row.maxPieces;
    }
    }
    // A rule with no case above accepts no payload.
    return false;
}

// Describes the frame without judging its length or the gateway's state. A known command with a
// wrong payload size is still shown by its name here, although Handle answers it with ER.
std::string DescribeDownlink(const DownlinkParse& parse) {
    // The address is optional, so its presence is tested before it is dereferenced.
    if (parse.status == ParseStatus::SetGatewayPort && parse.consoleAddress) {
        const ConsoleAddress& a = *parse.consoleAddress;
        char text[64];
        std::snprintf(text, sizeof text, "set gateway port: console at %u.%u.%u.%u:%u", a.ip[0], a.ip[1],
                      a.ip[2], a.ip[3], a.port);
        return text;
    }
    // Has to come before the lookup, because the class and code are meaningful only for a frame
    // that parsed as a command.
    if (parse.status != ParseStatus::Command)
        return std::string("invalid: ") + ParseStatusName(parse.status);
    const CommandRow* row = FindCommand(parse.commandClass(), parse.commandCode());
    if (row == nullptr) {
        char text[48];
        // Two hexadecimal digits each, so class 0x0A with code 5 reads "unknown command 0A 05".
        std::snprintf(text, sizeof text, "unknown command %02X %02X", parse.commandClass(),
                      parse.commandCode());
        return text;
    }
    return row->name;
}

} // namespace varno::sim

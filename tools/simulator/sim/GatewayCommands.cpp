#include "sim/GatewayCommands.h"

#include "protocol/Codes.h"

#include <array>
#include <cstdio>

namespace varno::sim {

namespace {

using enum Action;
using enum PayloadRule;

constexpr std::array kCommands{
    CommandRow{command_class::kConfiguration, 0x01, "set time", SetTime, Exact, 4},
    CommandRow{command_class::kConfiguration, 0x02, "terminal update reports", UpdateReports, Exact, 2},
    CommandRow{command_class::kConfiguration, 0x03, "factory reset", FactoryReset, Exact, 0},
    CommandRow{command_class::kConfiguration, 0x05, "display number off", DisplayClose, Exact, 2},
    CommandRow{command_class::kConfiguration, 0x06, "display number on", DisplayOpen, Exact, 2},
    CommandRow{command_class::kConfiguration, 0x08, "set heartbeat period", HeartbeatPeriod, Exact, 2},
    CommandRow{command_class::kConfiguration, 0x0C, "set power level", PowerLevel, Exact, 2},
    CommandRow{command_class::kNetwork, 0x01, "set frequency number", FrequencyNumber, Exact, 2},
    CommandRow{command_class::kNetwork, 0x03, "jump with terminals", Jump, Exact, 2},
    CommandRow{command_class::kNetwork, 0x05, "delete terminals in network", DeleteTerminals, Exact, 0},
    CommandRow{command_class::kNetwork, 0x06, "jump alone", Jump, Exact, 2},
    CommandRow{command_class::kNetwork, 0x10, "multi-terminal networking", MultiNetworking, Exact, 4},
    CommandRow{command_class::kNetwork, 0x11, "single-terminal networking", SingleNetworking, Exact, 0},
    CommandRow{command_class::kNetwork, 0x15, "own usable frequency search", OwnFrequencySearch, Exact, 4},
    CommandRow{command_class::kNetwork, 0x16, "in-band usable frequency search", BandFrequencySearch, Exact,
               4},
    CommandRow{command_class::kNetwork, 0x17, "stop frequency search", StopSearch, Exact, 0},
    CommandRow{command_class::kTerminal, 0x01, "single-terminal quick command", TerminalCommand, Exact, 4},
    CommandRow{command_class::kTerminal, 0x02, "same-category quick command", TerminalCommand, Exact, 4},
    CommandRow{command_class::kTerminal, 0x04, "multi-terminal quick command", TerminalCommand, AtLeast, 2},
    CommandRow{command_class::kTerminal, 0x05, "multi-terminal wake", TerminalCommand, AtLeast, 2},
    CommandRow{command_class::kTerminal, 0x07, "start terminal wake-up", WakeTerminal, Exact, 2},
    CommandRow{command_class::kTerminal, 0x08, "stop terminal wake-up", TerminalCommand, Exact, 0},
    CommandRow{command_class::kTerminal, 0x0A, "reset", Reset, Exact, 0},
    CommandRow{command_class::kTerminal, 0x14, "single-terminal wake", WakeTerminal, Exact, 4},
    CommandRow{command_class::kTerminal, 0x15, "wake all", TerminalCommand, Exact, 2},
    CommandRow{command_class::kTerminal, 0x16, "broadcast wake", TerminalCommand, Exact, 4},
    CommandRow{command_class::kTerminal, 0x17, "same-class wake", TerminalCommand, Exact, 4},
    CommandRow{command_class::kQuery, 0x01, "get current time", QueryTime, Exact, 0},
    CommandRow{command_class::kQuery, 0x02, "get latest terminal status", Query, Exact, 2, 0,
               kQueryTerminalStatus},
    CommandRow{command_class::kQuery, 0x03, "get wireless attributes", Query, Exact, 0, 0, kQueryWireless},
    CommandRow{command_class::kQuery, 0x04, "get serial number", Query, Exact, 0, 0, kQuerySerialNumber},
    CommandRow{command_class::kQuery, 0x05, "get running information", Query, Exact, 0, 0, kQueryRunning},
    CommandRow{command_class::kQuery, 0x06, "terminal anomaly query", Query, Exact, 4, 0, kQueryAnomaly},
    CommandRow{command_class::kQuery, 0x08, "terminal lost-contact query", Query, Exact, 4, 0,
               kQueryLostContact},
    CommandRow{command_class::kQuery, 0x09, "query version", Query, Exact, 0, 0, kQueryVersion},
    CommandRow{command_class::kQuery, 0x0A, "query display numbers", Query, Exact, 0, 0, kQueryDisplayNumber},
    CommandRow{command_class::kRetrieval, 0x01, "build static attribute table", BuildAttributeTable, Exact,
               0},
    CommandRow{command_class::kRetrieval, 0x02, "get terminal attributes", GetTerminalAttributes, Exact, 2},
    CommandRow{command_class::kPacket, 0x0A, "open downlink P channel", OpenPChannel, Exact, 4},
    CommandRow{command_class::kPacket, 0x0C, "downlink M packet", MPacket, PacketData, 4, 64},
    CommandRow{command_class::kPacket, 0x0E, "downlink U packet", UPacket, Exact, 20},
    CommandRow{command_class::kPacket, 0x10, "downlink P packet", PPacket, PacketData, 4, 8},
    CommandRow{command_class::kPacket, 0x14, "close downlink P channel", ClosePChannel, Exact, 4},
    CommandRow{command_class::kBackupAndClone, 0x01, "start backup", Backup, Exact, 0},
    CommandRow{command_class::kBackupAndClone, 0x02, "start restore", Restore, Exact, 0},
    CommandRow{command_class::kBackupAndClone, 0x03, "clone read request", CloneRead, Exact, 4},
    CommandRow{command_class::kBackupAndClone, 0x04, "clone write", CloneWrite, Exact, 260},
    CommandRow{command_class::kBackupAndClone, 0x05, "get clone parameters", CloneParameters, Exact, 0},
};

} // namespace

const CommandRow* FindCommand(std::uint8_t commandClass, std::uint8_t code) {
    for (const CommandRow& row : kCommands) {
        if (row.commandClass == commandClass && row.code == code)
            return &row;
    }
    return nullptr;
}

bool PayloadFits(const CommandRow& row, std::size_t payloadSize) {
    switch (row.rule) {
    case Exact:
        return payloadSize == row.size;
    case AtLeast:
        return payloadSize >= row.size;
    case PacketData: {
        if (payloadSize <= row.size || (payloadSize - row.size) % 16 != 0)
            return false;
        return (payloadSize - row.size) / 16 <= row.maxPieces;
    }
    }
    return false;
}

std::string DescribeDownlink(const DownlinkParse& parse) {
    if (parse.status == ParseStatus::SetGatewayPort && parse.consoleAddress) {
        const ConsoleAddress& a = *parse.consoleAddress;
        char text[64];
        std::snprintf(text, sizeof text, "set gateway port: console at %u.%u.%u.%u:%u", a.ip[0], a.ip[1],
                      a.ip[2], a.ip[3], a.port);
        return text;
    }
    if (parse.status != ParseStatus::Command)
        return std::string("invalid: ") + ParseStatusName(parse.status);
    const CommandRow* row = FindCommand(parse.commandClass(), parse.commandCode());
    if (row == nullptr) {
        char text[48];
        std::snprintf(text, sizeof text, "unknown command %02X %02X", parse.commandClass(),
                      parse.commandCode());
        return text;
    }
    return row->name;
}

} // namespace varno::sim

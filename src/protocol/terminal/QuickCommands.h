#pragma once

#include "protocol/Codes.h"
#include "protocol/terminal/CommandRow.h"

#include <string>

namespace varno::terminal {

// Payload rules shared by the first-level terminal page and the router page.
// (Functions, so that tables in other files can copy them during start-up.)
const std::vector<Slot>& SingleQuickPayload();   // ID, command
const std::vector<Slot>& CategoryQuickPayload(); // category, command
inline constexpr CommandHeader kSingleQuickHeader{0x06, 0x00, command_class::kTerminal,
                                                  command_code::terminal::kSingleQuick};
inline constexpr CommandHeader kCategoryQuickHeader{0x06, 0x00, command_class::kTerminal,
                                                    command_code::terminal::kCategoryQuick};
inline constexpr CommandHeader kMultiQuickHeader{0x04, 0x00, command_class::kTerminal,
                                                 command_code::terminal::kMultiQuick};
inline constexpr CommandHeader kMultiWakeHeader{0x04, 0x00, command_class::kTerminal,
                                                command_code::terminal::kMultiWake};

// A command carrying the entries of a command data box.
struct MultiTerminalRow {
    std::string_view label;
    CommandHeader header{};
    bool appendBoxText = false;
};

inline constexpr int kMaxClientPackets = 512;
// Bytes a command data box may carry in one frame.
inline constexpr std::size_t kCommandDataCapacity = 1600;

// Count (two bytes) then the box's bytes; refused for a count of 0 or above 512, for text
// that is not hex, and for more bytes than one frame carries.
page::Outcome BuildMultiTerminal(const MultiTerminalRow& row, const page::Field& count,
                                 const page::Field& box);

// What "写入命令数据框" adds to a command data box.
struct CommandEntry {
    std::string appended; // " 0<command> <id low> <id high> "
    std::string count;    // the new client packet count, four digits
    std::vector<page::Rewrite> rewrites;
};

CommandEntry WriteCommandEntry(const page::Field& command, const page::Field& id, const page::Field& count);

} // namespace varno::terminal

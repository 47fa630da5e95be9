/*
 * Defines the first-level quick and wake commands as data rows, with no logic of their own.
 * BuildFromRow matches a CommandRow's payload slots in order against the fields it is given, so
 * the slot order has to follow the field order. The rows hold vectors filled during start-up, so
 * static initialisers in other files cannot count on them being ready. External linkage comes from
 * the extern declarations in the header, which must stay included.
 */
#include "protocol/terminal/FirstLevelCommands.h"

#include "protocol/Codes.h"

namespace varno::terminal::first_level {

namespace {
namespace cls = command_class;
namespace code = command_code::terminal;
constexpr int kCommandText = 1; // the second field is the command combo
} // namespace

const CommandRow kSingleQuick{.label = "\r\n发送指令：单终端快捷令 命令：",
                              .header = kSingleQuickHeader,
                              .payload = SingleQuickPayload(),
                              .appendedField = kCommandText};
const CommandRow kCategoryQuick{.label = "\r\n发送指令：同类别终端快捷令 命令：",
                                .header = kCategoryQuickHeader,
                                .payload = CategoryQuickPayload(),
                                .appendedField = kCommandText};
// Four payload bytes: two for the ID, one for the command, one zero. A command of 12 is sent as 8,
// while the echo label keeps the text as read.
const CommandRow kSingleWake{.label = "\r\n发送指令：单终端唤醒令 命令：",
                             .header = {0x06, 0x00, cls::kTerminal, code::kSingleWake},
                             .payload = {{Op::TerminalId}, {Op::ByteAtMost, 8}, {Op::Zero}},
                             .appendedField = kCommandText};
const CommandRow kClassWake{.label = "\r\n发送指令：同类型唤醒令 命令：",
                            .header = {0x06, 0x00, cls::kTerminal, code::kClassWake},
                            .payload = {{Op::ByteAtMost, 8}, {Op::Zero}, {Op::ByteAtMost, 8}, {Op::Zero}},
                            .appendedField = kCommandText};
// The first number is not clamped but cut to its low byte, so 300 goes out as 44.
const CommandRow kBroadcastWake{.label = "\r\n发送指令：广播唤醒令 命令：",
                                .header = {0x06, 0x00, cls::kTerminal, code::kBroadcastWake},
                                .payload = {{Op::Byte}, {Op::Zero}, {Op::ByteAtMost, 8}, {Op::Zero}},
                                .appendedField = kCommandText};
// The command is the only field here, hence index 0 instead of kCommandText.
const CommandRow kWakeAll{.label = "\r\n发送指令：全部唤醒令 命令：",
                          .header = {0x04, 0x00, cls::kTerminal, code::kWakeAll},
                          .payload = {{Op::ByteAtMost, 8}, {Op::Zero}},
                          .appendedField = 0};
const CommandRow kWakeStart{.label = "\r\n发送指令：终端唤醒启动 命令：",
                            .header = {0x04, 0x00, cls::kTerminal, code::kWakeStart},
                            .payload = {{Op::Word}},
                            .appendedField = 0};
const CommandRow kWakeStop{.label = "\r\n发送指令：终端唤醒停止 命令：",
                           .header = {0x02, 0x00, cls::kTerminal, code::kWakeStop}};

const MultiTerminalRow kMultiQuick{"\r\n发送指令：多终端快捷令 命令：", kMultiQuickHeader, true};
const MultiTerminalRow kMultiWake{"\r\n发送指令：多终端唤醒令 命令：", kMultiWakeHeader, true};

} // namespace varno::terminal::first_level

#include "protocol/terminal/Terminal1Page.h"

#include "protocol/terminal/FirstLevelCommands.h"

namespace varno::terminal {

using page::FieldKind;
using page::PageTable;

namespace {

PageTable MakeTable() {
    namespace keys = terminal1_keys;
    namespace fl = first_level;
    PageTable table;
    table.name = "terminal1";
    AddQuickGroup(table, {"快捷令", "业务类别", "命令数据", FieldKind::Text, FieldKind::Text,
                          keys::kQuickWriteButton, "写入快捷令数据框", kTerminal1QuickBox,
                          kTerminal1QuickGroup, fl::kSingleQuick, fl::kCategoryQuick, fl::kMultiQuick});

    const std::vector<std::string> hiddenCommands = NumberItems(0, 8);
    table.fields.insert(table.fields.end(), {Text(keys::kSingleWakeId, "0001", "一级ID"),
                                             List(keys::kSingleWakeCommand, hiddenCommands, "0", "命令"),
                                             List(keys::kPowerClass, NumberItems(1, 7), "1", "功耗类别"),
                                             List(keys::kClassWakeCommand, hiddenCommands, "0", "命令"),
                                             List(keys::kCountdown, NumberItems(1, 15), "1", "倒计周期"),
                                             List(keys::kBroadcastWakeCommand, hiddenCommands, "0", "命令"),
                                             Digits(keys::kWakeEntryId, "0001", "一级ID"),
                                             List(keys::kWakeEntryCommand, hiddenCommands, "0", "命令"),
                                             Digits(keys::kWakeCount, "0000", "客包总数"),
                                             DataBox(keys::kWakeDataBox, "命令数据框"),
                                             List(keys::kWakeAllCommand, hiddenCommands, "0", "命令"),
                                             Text(keys::kAsyncWakeId, "0001", "一级ID")});
    table.buttons.push_back(RowButton(keys::kSingleWakeButton, "单终端唤醒令", fl::kSingleWake,
                                      {keys::kSingleWakeId, keys::kSingleWakeCommand}));
    table.buttons.push_back(RowButton(keys::kClassWakeButton, "同类别唤醒令", fl::kClassWake,
                                      {keys::kPowerClass, keys::kClassWakeCommand}));
    table.buttons.push_back(RowButton(keys::kBroadcastWakeButton, "广播唤醒令", fl::kBroadcastWake,
                                      {keys::kCountdown, keys::kBroadcastWakeCommand}));
    table.buttons.push_back(
        WriteEntryButton(keys::kWakeWriteButton, "写入唤醒令数据框", "同步唤醒令", kTerminal1WakeBox));
    table.buttons.push_back(
        MultiTerminalButton(keys::kMultiWakeButton, "多终端唤醒令", fl::kMultiWake, kTerminal1WakeBox));
    table.buttons.push_back(
        RowButton(keys::kWakeAllButton, "全部唤醒令", fl::kWakeAll, {keys::kWakeAllCommand}));
    table.buttons.push_back(
        RowButton(keys::kWakeStartButton, "终端唤醒启动", fl::kWakeStart, {keys::kAsyncWakeId}));
    table.buttons.push_back(RowButton(keys::kWakeStopButton, "终端唤醒停止", fl::kWakeStop, {}));

    AddPacketGroup(table, kFirstLevelPackets, kTerminal1PacketGroup);
    // The wake command combos, their labels and "全部唤醒令".
    table.serviceModeOnly = {
        keys::kWakeAllButton,          keys::kSingleWakeCommand,     keys::kWakeAllCommand,
        keys::kBroadcastWakeCommand,   keys::kClassWakeCommand,      keys::kWakeEntryCommand,
        keys::kSingleWakeCommandLabel, keys::kClassWakeCommandLabel, keys::kBroadcastWakeCommandLabel,
        keys::kWakeEntryCommandLabel,  keys::kWakeAllCommandLabel};
    return table;
}

} // namespace

const PageTable& Terminal1Table() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The language makes this first initialization safe when threads race for it.
    static const PageTable table = MakeTable();
    return table;
}

} // namespace varno::terminal

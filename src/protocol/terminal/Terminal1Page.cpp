#include "protocol/terminal/Terminal1Page.h"

#include "protocol/terminal/FirstLevelCommands.h"

namespace varno::terminal {

using page::FieldKind;
using page::PageTable;

namespace {

PageTable MakeTable() {
    namespace ids = terminal1_keys;
    namespace fl = first_level;
    PageTable table;
    table.name = "terminal1";
    AddQuickGroup(table, {"快捷令", "业务类别", "命令数据", FieldKind::Text, FieldKind::Text,
                          ids::kQuickWriteButton, "写入快捷令数据框", kTerminal1QuickBox,
                          kTerminal1QuickGroup, fl::kSingleQuick, fl::kCategoryQuick, fl::kMultiQuick});

    const std::vector<std::string> hiddenCommands = NumberItems(0, 8);
    table.fields.insert(table.fields.end(), {Text(ids::kSingleWakeId, "0001", "一级ID"),
                                             List(ids::kSingleWakeCommand, hiddenCommands, "0", "命令"),
                                             List(ids::kPowerClass, NumberItems(1, 7), "1", "功耗类别"),
                                             List(ids::kClassWakeCommand, hiddenCommands, "0", "命令"),
                                             List(ids::kCountdown, NumberItems(1, 15), "1", "倒计周期"),
                                             List(ids::kBroadcastWakeCommand, hiddenCommands, "0", "命令"),
                                             Digits(ids::kWakeEntryId, "0001", "一级ID"),
                                             List(ids::kWakeEntryCommand, hiddenCommands, "0", "命令"),
                                             Digits(ids::kWakeCount, "0000", "客包总数"),
                                             DataBox(ids::kWakeDataBox, "命令数据框"),
                                             List(ids::kWakeAllCommand, hiddenCommands, "0", "命令"),
                                             Text(ids::kAsyncWakeId, "0001", "一级ID")});
    table.buttons.push_back(RowButton(ids::kSingleWakeButton, "单终端唤醒令", fl::kSingleWake,
                                      {ids::kSingleWakeId, ids::kSingleWakeCommand}));
    table.buttons.push_back(RowButton(ids::kClassWakeButton, "同类别唤醒令", fl::kClassWake,
                                      {ids::kPowerClass, ids::kClassWakeCommand}));
    table.buttons.push_back(RowButton(ids::kBroadcastWakeButton, "广播唤醒令", fl::kBroadcastWake,
                                      {ids::kCountdown, ids::kBroadcastWakeCommand}));
    table.buttons.push_back(
        WriteEntryButton(ids::kWakeWriteButton, "写入唤醒令数据框", "同步唤醒令", kTerminal1WakeBox));
    table.buttons.push_back(
        MultiTerminalButton(ids::kMultiWakeButton, "多终端唤醒令", fl::kMultiWake, kTerminal1WakeBox));
    table.buttons.push_back(
        RowButton(ids::kWakeAllButton, "全部唤醒令", fl::kWakeAll, {ids::kWakeAllCommand}));
    table.buttons.push_back(
        RowButton(ids::kWakeStartButton, "终端唤醒启动", fl::kWakeStart, {ids::kAsyncWakeId}));
    table.buttons.push_back(RowButton(ids::kWakeStopButton, "终端唤醒停止", fl::kWakeStop, {}));

    AddPacketGroup(table, kFirstLevelPackets, kTerminal1PacketGroup);
    // The wake command combos, their labels and "全部唤醒令".
    table.serviceModeOnly = {
        ids::kWakeAllButton,          ids::kSingleWakeCommand,     ids::kWakeAllCommand,
        ids::kBroadcastWakeCommand,   ids::kClassWakeCommand,      ids::kWakeEntryCommand,
        ids::kSingleWakeCommandLabel, ids::kClassWakeCommandLabel, ids::kBroadcastWakeCommandLabel,
        ids::kWakeEntryCommandLabel,  ids::kWakeAllCommandLabel};
    return table;
}

} // namespace

const PageTable& Terminal1Table() {
    static const PageTable table = MakeTable();
    return table;
}

} // namespace varno::terminal

/*
 * Joins the field defaults, the labels and captions listed here and the command rows into one page
 * table, built on the first call to GatewayTable. ButtonOf matches each caption with the command
 * row of the same id and gives the button a build function. When that function runs, Build reads
 * the row's fields from the page state, has BuildCommand make the command, and wraps it together
 * with the texts to write back. A caption without a command row becomes a button with only its
 * names set.
 */
#include "protocol/gateway/GatewayTable.h"

#include "protocol/gateway/GatewayCommands.h"
#include "protocol/gateway/GatewayControlIds.h"
#include "protocol/gateway/GatewayFields.h"
#include "protocol/page/FieldRules.h"

#include <algorithm>

namespace varno::gateway {

namespace {

using page::ButtonSpec;
using page::FieldKind;
using page::FieldSpec;
using page::PageState;
using page::PageTable;

// Looked up by id through LabelOf, so the order of the entries does not matter for the table.
struct FieldLabel {
    int id;
    std::string_view label;
};

// The label in front of each field; the other three time boxes follow the first one's.
constexpr FieldLabel kFieldLabels[] = {
    {ids::kTimeBoxes[0], "时间："},        {ids::kDisplayNumber, "展示编号："},
    {ids::kHeartbeatPeriod, "心跳周期："}, {ids::kPowerLevel, "功率等级："},
    {ids::kFrequencyNumber, "频率号："},   {ids::kJumpWithTerminalsTarget, "携带网内终端跳转到"},
    {ids::kJumpAloneTarget, "单独跳转到"}, {ids::kNetworkingRounds, "循环次数："},
    {ids::kOwnSearchRounds, "循环次数："}, {ids::kBandSearchRounds, "循环次数："},
    {ids::kAnomalyClass, "类别："},        {ids::kAnomalyGroup, "组号："},
    {ids::kLostContactClass, "类别："},    {ids::kLostContactGroup, "组号："},
    {ids::kStatusTerminalId, "一级ID："},  {ids::kAttributesTerminalId, "一级ID："},
};

// Several buttons share a caption, "设定" for one, so the qualifier tells them apart: "时间" for the
// time, "频率号" for the frequency number. The older name ends up as the button's alias and is empty
// for the three clone transfer steps.
struct ButtonCaption {
    int id;
    std::string_view caption;
    std::string_view qualifier; // the label in front of it, without its colon
    std::string_view olderName; // what scripts called it before they used the captions
};

// In page order.
constexpr ButtonCaption kButtonCaptions[] = {
    {ids::kSetTime, "设定", "时间", "设定时间"},
    {ids::kUpdateReportsOn, "开启", "终端更新报告", "终端更新报告开启"},
    {ids::kUpdateReportsOff, "关闭", "终端更新报告", "终端更新报告关闭"},
    {ids::kDisplayNumberOn, "开启显示", "展示编号", "展示编号开启"},
    {ids::kDisplayNumberOff, "关闭显示", "展示编号", "展示编号关闭"},
    {ids::kSetHeartbeatPeriod, "设定", "心跳周期", "设定心跳周期"},
    {ids::kSetPowerLevel, "设定", "功率等级", "设定功率等级"},
    {ids::kFactoryReset, "恢复出厂", {}, "恢复出厂设置"},
    {ids::kSetFrequencyNumber, "设定", "频率号", "频率号设定"},
    {ids::kSingleNetworking, "单终端组网", {}, "单终端组网"},
    {ids::kDeleteTerminals, "删除在网终端", {}, "删除在网终端"},
    {ids::kJumpWithTerminals, "跳转", "携带网内终端跳转到", "携带网内终端跳转到"},
    {ids::kJumpAlone, "跳转", "单独跳转到", "单独跳转"},
    {ids::kMultiNetworking, "多终端组网", "循环次数", "多终端组网"},
    {ids::kStopFrequencySearch, "停止可用频率搜索", {}, "停止可用频率搜索"},
    {ids::kOwnFrequencySearch, "自身可用频率搜索", "循环次数", "自身可用频率搜索"},
    {ids::kBandFrequencySearch, "频段内可用频率搜索", "循环次数", "频段内可用频率搜索"},
    {ids::kGetCurrentTime, "获取当前时间", {}, "获取当前时间"},
    {ids::kGetWireless, "获取无线属性", {}, "获取无线属性"},
    {ids::kGetRunning, "获取运行信息", {}, "获取运行信息"},
    {ids::kGetSerialNumber, "获取序列号", {}, "获取序列号"},
    {ids::kQueryVersion, "查询版本", {}, "查询版本号"},
    {ids::kQueryDisplayNumbers, "查询展示编号", {}, "查询展示编号"},
    {ids::kAnomalyQuery, "终端通讯异常查询", "组号", "终端通信异常查询组号"},
    {ids::kLostContactQuery, "终端通讯失联查询", "组号", "终端通信失联查询组号"},
    {ids::kGetTerminalStatus, "获取终端最新状态", "一级ID", "获取终端最新状态"},
    {ids::kReset, "复位", {}, "复位"},
    {ids::kBuildAttributeTable, "建立终端静态属性检索表", {}, "建立终端静态属性表"},
    {ids::kGetTerminalAttributes, "获取终端属性", "一级ID", "获取终端属性ID"},
    {ids::kStartBackup, "启动备份", {}, "启动备份"},
    {ids::kStartRestore, "启动复原", {}, "启动复原"},
    {ids::kGetCloneParameters, "获取克隆参数", {}, "获取克隆参数"},
    {ids::kReadCloneData, "读出克隆数据", {}, {}},
    {ids::kOpenCloneFile, "打开克隆文件", {}, {}},
    {ids::kWriteCloneData, "写入克隆数据", {}, {}},
};

// An id without an entry gives an empty label: 1104 finds "时间：", while 1105, the second time box,
// finds nothing.
std::string_view LabelOf(int field) {
    const auto* it = std::find_if(std::begin(kFieldLabels), std::end(kFieldLabels),
                                  [field](const FieldLabel& l) { return l.id == field; });
    return it == std::end(kFieldLabels) ? std::string_view{} : it->label;
}

// The gateway page's lists also take typed text, which its commands read like an item.
FieldKind KindOf(const FieldDefault& field) {
    // Tested before the items, because the time boxes have no items either and would otherwise
    // come out as Digits.
    if (std::find(ids::kTimeBoxes.begin(), ids::kTimeBoxes.end(), field.id) != ids::kTimeBoxes.end())
        return FieldKind::HexBox;
    return field.items.empty() ? FieldKind::Digits : FieldKind::EditableList;
}

// Page texts are UTF-8 while the command builder works on UTF-32, so texts are converted on the
// way in and the rewrites on the way out.
page::Outcome Build(const CommandRow& row, const PageState& state) {
    FieldTexts texts;
    // Only the fields this row reads are fetched; a row that reads none passes an empty map.
    for (int id : FieldsOf(row))
        texts[id] = page::Utf8ToU32(state.Text(id));
    BuiltCommand built = BuildCommand(row, texts);
    page::PageSend send;
    // Moves the command member alone, so built.rewrites is still intact for the loop below.
    send.command = std::move(built.command);
    // Clamped values go back to their fields, so that the page shows what the command really
    // carries.
    for (const auto& [id, text] : built.rewrites)
        send.rewrites.push_back({id, ToUtf8(text)});
    send.awaitsBeforeTransmit = false;
    return page::Outcome::Send(std::move(send));
}

ButtonSpec ButtonOf(const ButtonCaption& caption) {
    ButtonSpec button;
    button.id = caption.id;
    button.caption = caption.caption;
    button.qualifier = caption.qualifier;
    button.alias = caption.olderName;
    const CommandRow* row = FindCommandRow(caption.id);
    if (!row)
        return button; // a clone transfer step: the page's own
    button.echo = row->label;
    // The function keeps a pointer to the row, not a copy, so the command rows must stay in place
    // as long as the table is used. The page state is read when the function runs, not when the
    // table is made.
    button.build = [row](PageState& state) { return Build(*row, state); };
    // The same list Build walks, so what the button declares as read matches what it fetches.
    button.reads = FieldsOf(*row);
    button.confirm = row->confirm;
    button.confirmText = row->confirmText;
    return button;
}

PageTable MakeTable() {
    PageTable table;
    table.name = "gateway";
    table.buttonNoun = "command button"; // the clone transfer's buttons are no commands
    for (const FieldDefault& field : FieldDefaults())
        table.fields.push_back({field.id, KindOf(field), field.items, field.shown, LabelOf(field.id)});
    // The order of kButtonCaptions becomes the order of the buttons, so a new button goes where
    // the page shows it.
    for (const ButtonCaption& caption : kButtonCaptions)
        table.buttons.push_back(ButtonOf(caption));
    // The group's own id is listed along with its six buttons; a button added to the group has to
    // be added here too.
    table.serviceModeOnly = {ids::kCloneGroup,         ids::kStartBackup,   ids::kStartRestore,
                             ids::kGetCloneParameters, ids::kReadCloneData, ids::kWriteCloneData,
                             ids::kOpenCloneFile};
    return table;
}

} // namespace

const PageTable& GatewayTable() {
    // Made once and shared by all callers as a const reference.
    static const PageTable table = MakeTable();
    return table;
}

} // namespace varno::gateway

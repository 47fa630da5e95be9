#include "protocol/gateway/GatewayTable.h"

#include "protocol/gateway/GatewayCommands.h"
#include "protocol/gateway/GatewayControlKeys.h"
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

struct FieldLabel {
    std::string_view key;
    std::string_view label;
};

// The label in front of each field; the other three time boxes follow the first one's.
constexpr FieldLabel kFieldLabels[] = {
    {keys::kTimeBoxes[0], "时间："},        {keys::kDisplayNumber, "展示编号："},
    {keys::kHeartbeatPeriod, "心跳周期："}, {keys::kPowerLevel, "功率等级："},
    {keys::kFrequencyNumber, "频率号："},   {keys::kJumpWithTerminalsTarget, "携带网内终端跳转到"},
    {keys::kJumpAloneTarget, "单独跳转到"}, {keys::kNetworkingRounds, "循环次数："},
    {keys::kOwnSearchRounds, "循环次数："}, {keys::kBandSearchRounds, "循环次数："},
    {keys::kAnomalyClass, "类别："},        {keys::kAnomalyGroup, "组号："},
    {keys::kLostContactClass, "类别："},    {keys::kLostContactGroup, "组号："},
    {keys::kStatusTerminalId, "一级ID："},  {keys::kAttributesTerminalId, "一级ID："},
};

struct ButtonCaption {
    std::string_view key;
    std::string_view caption;
    std::string_view qualifier; // the label in front of it, without its colon
    std::string_view olderName; // what scripts called it before they used the captions
};

// In page order.
constexpr ButtonCaption kButtonCaptions[] = {
    {keys::kSetTime, "设定", "时间", "设定时间"},
    {keys::kUpdateReportsOn, "开启", "终端更新报告", "终端更新报告开启"},
    {keys::kUpdateReportsOff, "关闭", "终端更新报告", "终端更新报告关闭"},
    {keys::kDisplayNumberOn, "开启显示", "展示编号", "展示编号开启"},
    {keys::kDisplayNumberOff, "关闭显示", "展示编号", "展示编号关闭"},
    {keys::kSetHeartbeatPeriod, "设定", "心跳周期", "设定心跳周期"},
    {keys::kSetPowerLevel, "设定", "功率等级", "设定功率等级"},
    {keys::kFactoryReset, "恢复出厂", {}, "恢复出厂设置"},
    {keys::kSetFrequencyNumber, "设定", "频率号", "频率号设定"},
    {keys::kSingleNetworking, "单终端组网", {}, "单终端组网"},
    {keys::kDeleteTerminals, "删除在网终端", {}, "删除在网终端"},
    {keys::kJumpWithTerminals, "跳转", "携带网内终端跳转到", "携带网内终端跳转到"},
    {keys::kJumpAlone, "跳转", "单独跳转到", "单独跳转"},
    {keys::kMultiNetworking, "多终端组网", "循环次数", "多终端组网"},
    {keys::kStopFrequencySearch, "停止可用频率搜索", {}, "停止可用频率搜索"},
    {keys::kOwnFrequencySearch, "自身可用频率搜索", "循环次数", "自身可用频率搜索"},
    {keys::kBandFrequencySearch, "频段内可用频率搜索", "循环次数", "频段内可用频率搜索"},
    {keys::kGetCurrentTime, "获取当前时间", {}, "获取当前时间"},
    {keys::kGetWireless, "获取无线属性", {}, "获取无线属性"},
    {keys::kGetRunning, "获取运行信息", {}, "获取运行信息"},
    {keys::kGetSerialNumber, "获取序列号", {}, "获取序列号"},
    {keys::kQueryVersion, "查询版本", {}, "查询版本号"},
    {keys::kQueryDisplayNumbers, "查询展示编号", {}, "查询展示编号"},
    {keys::kAnomalyQuery, "终端通讯异常查询", "组号", "终端通信异常查询组号"},
    {keys::kLostContactQuery, "终端通讯失联查询", "组号", "终端通信失联查询组号"},
    {keys::kGetTerminalStatus, "获取终端最新状态", "一级ID", "获取终端最新状态"},
    {keys::kReset, "复位", {}, "复位"},
    {keys::kBuildAttributeTable, "建立终端静态属性检索表", {}, "建立终端静态属性表"},
    {keys::kGetTerminalAttributes, "获取终端属性", "一级ID", "获取终端属性ID"},
    {keys::kStartBackup, "启动备份", {}, "启动备份"},
    {keys::kStartRestore, "启动复原", {}, "启动复原"},
    {keys::kGetCloneParameters, "获取克隆参数", {}, "获取克隆参数"},
    {keys::kReadCloneData, "读出克隆数据", {}, {}},
    {keys::kOpenCloneFile, "打开克隆文件", {}, {}},
    {keys::kWriteCloneData, "写入克隆数据", {}, {}},
};

std::string_view LabelOf(std::string_view field) {
    const auto* it = std::find_if(std::begin(kFieldLabels), std::end(kFieldLabels),
                                  [field](const FieldLabel& l) { return l.key == field; });
    return it == std::end(kFieldLabels) ? std::string_view{} : it->label;
}

// The gateway page's lists also take typed text, which its commands read like an item.
FieldKind KindOf(const FieldDefault& field) {
    if (std::find(keys::kTimeBoxes.begin(), keys::kTimeBoxes.end(), field.key) != keys::kTimeBoxes.end())
        return FieldKind::HexBox;
    return field.items.empty() ? FieldKind::Digits : FieldKind::EditableList;
}

page::Outcome Build(const CommandRow& row, const PageState& state) {
    FieldTexts texts;
    for (std::string_view key : FieldsOf(row))
        texts.insert_or_assign(std::string(key), page::Utf8ToU32(state.Text(key)));
    BuiltCommand built = BuildCommand(row, texts);
    page::PageSend send;
    send.command = std::move(built.command);
    for (const auto& [key, text] : built.rewrites)
        send.rewrites.push_back({key, ToUtf8(text)});
    send.awaitsBeforeTransmit = false;
    return page::Outcome::Send(std::move(send));
}

ButtonSpec ButtonOf(const ButtonCaption& caption) {
    ButtonSpec button;
    button.key = caption.key;
    button.caption = caption.caption;
    button.qualifier = caption.qualifier;
    button.alias = caption.olderName;
    const CommandRow* row = FindCommandRow(caption.key);
    if (!row)
        return button; // a clone transfer step: the page's own
    button.echo = row->label;
    button.build = [row](PageState& state) { return Build(*row, state); };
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
        table.fields.push_back({field.key, KindOf(field), field.items, field.shown, LabelOf(field.key)});
    for (const ButtonCaption& caption : kButtonCaptions)
        table.buttons.push_back(ButtonOf(caption));
    table.serviceModeOnly = {keys::kCloneGroup,         keys::kStartBackup,   keys::kStartRestore,
                             keys::kGetCloneParameters, keys::kReadCloneData, keys::kWriteCloneData,
                             keys::kOpenCloneFile};
    return table;
}

} // namespace

const PageTable& GatewayTable() {
    // Made once and shared by all callers as a const reference.
    static const PageTable table = MakeTable();
    return table;
}

} // namespace varno::gateway

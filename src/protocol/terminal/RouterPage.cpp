#include "protocol/terminal/RouterPage.h"

#include "protocol/terminal/RouterCommands.h"

namespace varno::terminal {

using page::FieldKind;
using page::PageTable;

// The control type field below starts at "复位", so that text has to stay among these items for the
// start value to be a listed choice.
std::vector<std::string> RouterControlTypes() {
    return {"复位", "恢复出厂设置", "设置二级单终端组网模式"};
}

namespace {

namespace keys = router_keys;
namespace rt = router;

PageTable MakeTable() {
    PageTable table;
    table.name = "router";
    AddQuickGroup(table, {"控制类命令",
                          "类别",
                          "命令数据框",
                          FieldKind::Digits,
                          FieldKind::Digits,
                          keys::kQuickWriteButton,
                          {},
                          kRouterQuickBox,
                          kRouterQuickGroup,
                          rt::kSingleQuick,
                          rt::kCategoryQuick,
                          rt::kMultiQuick});

    const std::vector<std::string> qualities = NumberItems(0, 15);
    table.fields.insert(table.fields.end(),
                        {
                            Digits(keys::kConfigId, "0001", "一级ID"),
                            List(keys::kConfigQuality, qualities, "1", "服务质量"),
                            Check(keys::kFrequencyCheck, "频率号"),
                            Check(keys::kRateCheck, "发射速率"),
                            Check(keys::kPowerCheck, "发射功率"),
                            Check(keys::kRetransmissionCheck, "无线重发次数"),
                            EditableList(keys::kFrequency, NumberItems(1, 8), "1"),
                            EditableList(keys::kRate, NumberItems(1, 7), "1"),
                            EditableList(keys::kPower, NumberItems(0, 7), "0"),
                            EditableList(keys::kRetransmissions, NumberItems(0, 9), "0"),
                            Digits(keys::kLogoutId, "0001", "一级ID"),
                            List(keys::kLogoutQuality, qualities, "1", "服务质量"),
                            EditableList(keys::kLogoutId2, NumberItems(0, 32), "0", "二级ID"),
                            Digits(keys::kActivationId, "0001", "一级ID"),
                            List(keys::kActivationQuality, qualities, "1", "服务质量"),
                            EditableList(keys::kActivationId2, NumberItems(1, 32), "1", "二级ID"),
                            Digits(keys::kAttributesId, "0001", "一级ID"),
                            List(keys::kAttributesQuality, qualities, "1", "服务质量"),
                            Digits(keys::kControlId, "0001", "一级ID"),
                            List(keys::kControlQuality, qualities, "1", "服务质量"),
                            List(keys::kControlType, RouterControlTypes(), "复位", "命令类型"),
                            Digits(keys::kArchiveId, "0001", "一级ID"),
                            List(keys::kArchiveQuality, qualities, "1", "服务质量"),
                            EditableList(keys::kArchiveIndex, NumberItems(1, 32), "1", "二级档案索引"),
                        });
    table.buttons.insert(table.buttons.end(),
                         {
                             RowButtonWithBlock(keys::kConfigButton, "发送配置令", rt::kConfiguration,
                                                {keys::kConfigId, keys::kConfigQuality}, kRouterParameters),
                             RowButton(keys::kLogoutButton, "发送注销令", rt::kLogout,
                                       {keys::kLogoutId, keys::kLogoutQuality, keys::kLogoutId2}),
                             RowButton(keys::kActivationButton, "发送激活令", rt::kActivation,
                                       {keys::kActivationId, keys::kActivationQuality, keys::kActivationId2}),
                             RowButton(keys::kAttributesButton, "发送获取属性令", rt::kAttributes,
                                       {keys::kAttributesId, keys::kAttributesQuality}),
                             RowButton(keys::kControlButton, "发送控制令", rt::kControl,
                                       {keys::kControlId, keys::kControlQuality, keys::kControlType}),
                             RowButton(keys::kArchiveButton, "发送查询档案令", rt::kArchiveQuery,
                                       {keys::kArchiveId, keys::kArchiveQuality, keys::kArchiveIndex}),
                         });
    AddPacketGroup(table, kRouterPackets, kRouterPacketGroup);
    return table;
}

} // namespace

const PageTable& RouterTable() {
    // Built on the first call and, as a local static, only once even with several threads.
    // Building copies the rows' labels, so the first call has to come after the rows in
    // RouterCommands.cpp are initialised, not from another file's start-up code.
    static const PageTable table = MakeTable();
    return table;
}

} // namespace varno::terminal

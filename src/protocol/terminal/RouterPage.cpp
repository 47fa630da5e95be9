#include "protocol/terminal/RouterPage.h"

#include "protocol/terminal/RouterCommands.h"

namespace varno::terminal {

using page::FieldKind;
using page::PageTable;

std::vector<std::string> RouterControlTypes() {
    return {"复位", "恢复出厂设置", "设置二级单终端组网模式"};
}

namespace {

namespace ids = router_keys;
namespace rt = router;

PageTable MakeTable() {
    PageTable table;
    table.name = "router";
    AddQuickGroup(table, {"控制类命令",
                          "类别",
                          "命令数据框",
                          FieldKind::Digits,
                          FieldKind::Digits,
                          ids::kQuickWriteButton,
                          {},
                          kRouterQuickBox,
                          kRouterQuickGroup,
                          rt::kSingleQuick,
                          rt::kCategoryQuick,
                          rt::kMultiQuick});

    const std::vector<std::string> qualities = NumberItems(0, 15);
    table.fields.insert(table.fields.end(),
                        {
                            Digits(ids::kConfigId, "0001", "一级ID"),
                            List(ids::kConfigQuality, qualities, "1", "服务质量"),
                            Check(ids::kFrequencyCheck, "频率号"),
                            Check(ids::kRateCheck, "发射速率"),
                            Check(ids::kPowerCheck, "发射功率"),
                            Check(ids::kRetransmissionCheck, "无线重发次数"),
                            EditableList(ids::kFrequency, NumberItems(1, 8), "1"),
                            EditableList(ids::kRate, NumberItems(1, 7), "1"),
                            EditableList(ids::kPower, NumberItems(0, 7), "0"),
                            EditableList(ids::kRetransmissions, NumberItems(0, 9), "0"),
                            Digits(ids::kLogoutId, "0001", "一级ID"),
                            List(ids::kLogoutQuality, qualities, "1", "服务质量"),
                            EditableList(ids::kLogoutId2, NumberItems(0, 32), "0", "二级ID"),
                            Digits(ids::kActivationId, "0001", "一级ID"),
                            List(ids::kActivationQuality, qualities, "1", "服务质量"),
                            EditableList(ids::kActivationId2, NumberItems(1, 32), "1", "二级ID"),
                            Digits(ids::kAttributesId, "0001", "一级ID"),
                            List(ids::kAttributesQuality, qualities, "1", "服务质量"),
                            Digits(ids::kControlId, "0001", "一级ID"),
                            List(ids::kControlQuality, qualities, "1", "服务质量"),
                            List(ids::kControlType, RouterControlTypes(), "复位", "命令类型"),
                            Digits(ids::kArchiveId, "0001", "一级ID"),
                            List(ids::kArchiveQuality, qualities, "1", "服务质量"),
                            EditableList(ids::kArchiveIndex, NumberItems(1, 32), "1", "二级档案索引"),
                        });
    table.buttons.insert(table.buttons.end(),
                         {
                             RowButtonWithBlock(ids::kConfigButton, "发送配置令", rt::kConfiguration,
                                                {ids::kConfigId, ids::kConfigQuality}, kRouterParameters),
                             RowButton(ids::kLogoutButton, "发送注销令", rt::kLogout,
                                       {ids::kLogoutId, ids::kLogoutQuality, ids::kLogoutId2}),
                             RowButton(ids::kActivationButton, "发送激活令", rt::kActivation,
                                       {ids::kActivationId, ids::kActivationQuality, ids::kActivationId2}),
                             RowButton(ids::kAttributesButton, "发送获取属性令", rt::kAttributes,
                                       {ids::kAttributesId, ids::kAttributesQuality}),
                             RowButton(ids::kControlButton, "发送控制令", rt::kControl,
                                       {ids::kControlId, ids::kControlQuality, ids::kControlType}),
                             RowButton(ids::kArchiveButton, "发送查询档案令", rt::kArchiveQuery,
                                       {ids::kArchiveId, ids::kArchiveQuality, ids::kArchiveIndex}),
                         });
    AddPacketGroup(table, kRouterPackets, kRouterPacketGroup);
    return table;
}

} // namespace

const PageTable& RouterTable() {
    static const PageTable table = MakeTable();
    return table;
}

} // namespace varno::terminal

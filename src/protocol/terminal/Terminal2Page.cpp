#include "protocol/terminal/Terminal2Page.h"

#include "protocol/page/FieldRules.h"
#include "protocol/terminal/SecondLevelCommands.h"

namespace varno::terminal {

using page::PageState;
using page::PageTable;

namespace {

namespace ids = terminal2_keys;
namespace sl = second_level;

page::Outcome SendUPacket(PageState& state) {
    sl::UPacketFields fields{state.FieldOf(ids::kUId1),      state.FieldOf(ids::kUQuality),
                             state.FieldOf(ids::kUId2),      state.FieldOf(ids::kUCategory),
                             state.FieldOf(ids::kUSequence), {}};
    for (std::size_t i = 0; i < ids::kUHexBoxes.size(); ++i)
        fields.boxes[i] = state.FieldOf(ids::kUHexBoxes[i]);
    return sl::BuildUPacket(fields, state.sequences());
}

std::vector<std::string_view> UPacketReads() {
    std::vector<std::string_view> reads{ids::kUId1, ids::kUQuality, ids::kUId2, ids::kUCategory,
                                        ids::kUSequence};
    reads.insert(reads.end(), ids::kUHexBoxes.begin(), ids::kUHexBoxes.end());
    return reads;
}

// A category other than 0 disables the row's ID2 (it is still sent).
std::function<void(PageState&)> FollowCategory(std::string_view category, std::string_view id2) {
    return [category, id2](PageState& state) {
        state.SetEnabled(id2, sl::IsCategoryZero(state.Text(category)));
    };
}

// The U row's category: other than 0 there is no sequence; back at 0 the ID2's is shown.
void UCategoryChosen(PageState& state) {
    const bool zero = sl::IsCategoryZero(state.Text(ids::kUCategory));
    state.SetEnabled(ids::kUId2, zero);
    state.SetEnabled(ids::kUSequence, zero);
    if (!zero) {
        state.Set(ids::kUSequence, "0");
        return;
    }
    state.Set(ids::kUSequence,
              page::Decimal(state.sequences().Entry(page::ReadDecimal(state.FieldOf(ids::kUId2)))));
}

void UId2Chosen(PageState& state) {
    const int entry = state.sequences().Entry(page::ReadDecimal(state.FieldOf(ids::kUId2)));
    if (entry != page::ReadDecimal(state.FieldOf(ids::kUSequence)))
        state.Set(ids::kUSequence, page::Decimal(entry));
}

PageTable MakeTable() {
    PageTable table;
    table.name = "terminal2";
    const std::vector<std::string> qualities = NumberItems(0, 15);
    const std::vector<std::string> id2s = NumberItems(1, page::kSecondLevelIds);
    table.fields = {
        Digits(ids::kConfigId1, "0001", "一级ID"),
        List(ids::kConfigQuality, qualities, "1", "服务质量"),
        List(ids::kConfigId2, id2s, "1", "二级ID"),
        List(ids::kConfigCategory, HexDigitItems(), "0", "类别"),
        Check(ids::kFrequencyCheck, "频率号"),
        Check(ids::kRateCheck, "发射速率"),
        Check(ids::kPowerCheck, "发射功率等级"),
        Check(ids::kRetransmissionCheck, "无线重发次数"),
        Check(ids::kHeartbeatCheck, "心跳周期"),
        EditableList(ids::kFrequency, NumberItems(1, 8), "1"),
        EditableList(ids::kRate, NumberItems(1, 7), "1"),
        EditableList(ids::kPower, NumberItems(0, 7), "0"),
        EditableList(ids::kRetransmissions, NumberItems(0, 9), "0"),
        Digits(ids::kHeartbeat, "43200"),
        Digits(ids::kLogoutId1, "0001", "一级ID"),
        List(ids::kLogoutQuality, qualities, "1", "服务质量"),
        List(ids::kLogoutId2, id2s, "1", "二级ID"),
        List(ids::kLogoutCategory, HexDigitItems(), "0", "类别"),
        EditableList(ids::kLogoutIndex, NumberItems(0, 5), "0", "二级档案索引"),
        Digits(ids::kArchiveId1, "0001", "一级ID"),
        List(ids::kArchiveQuality, qualities, "1", "服务质量"),
        List(ids::kArchiveId2, id2s, "1", "二级ID"),
        EditableList(ids::kArchiveIndex, NumberItems(1, 4), "1", "二级档案索引"),
        Digits(ids::kAttributesId1, "0001", "一级ID"),
        List(ids::kAttributesQuality, qualities, "1", "服务质量"),
        List(ids::kAttributesId2, id2s, "1", "二级ID"),
        Digits(ids::kUId1, "0001", "一级ID"),
        List(ids::kUQuality, qualities, "1", "服务质量"),
        List(ids::kUId2, id2s, "1", "二级ID"),
        List(ids::kUCategory, HexDigitItems(), "0", "类别"),
        Text(ids::kUSequence, "1", "流水"),
    };
    for (std::string_view box : ids::kUHexBoxes)
        table.fields.push_back(HexBox(box));

    table.buttons = {
        RowButtonWithBlock(ids::kConfigButton, "发送配置令", sl::kConfiguration,
                           {ids::kConfigId1, ids::kConfigQuality, ids::kConfigId2, ids::kConfigCategory},
                           kTerminal2Parameters),
        RowButton(
            ids::kLogoutButton, "发送注销令", sl::kLogout,
            {ids::kLogoutId1, ids::kLogoutQuality, ids::kLogoutId2, ids::kLogoutCategory, ids::kLogoutIndex}),
        RowButton(ids::kArchiveButton, "发送查询档案令", sl::kArchiveQuery,
                  {ids::kArchiveId1, ids::kArchiveQuality, ids::kArchiveId2, ids::kArchiveIndex}),
        RowButton(ids::kAttributesButton, "发送获取属性令", sl::kAttributes,
                  {ids::kAttributesId1, ids::kAttributesQuality, ids::kAttributesId2}),
        SendingButton(ids::kSendUButton, "发送U包", sl::kUPacketLabel, UPacketReads(), SendUPacket),
    };
    table.reactions = {
        {ids::kConfigCategory, FollowCategory(ids::kConfigCategory, ids::kConfigId2)},
        {ids::kLogoutCategory, FollowCategory(ids::kLogoutCategory, ids::kLogoutId2)},
        {ids::kUCategory, UCategoryChosen},
        {ids::kUId2, UId2Chosen},
    };
    return table;
}

} // namespace

const PageTable& Terminal2Table() {
    static const PageTable table = MakeTable();
    return table;
}

} // namespace varno::terminal

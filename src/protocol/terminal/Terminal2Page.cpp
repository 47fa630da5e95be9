#include "protocol/terminal/Terminal2Page.h"

#include "protocol/page/FieldRules.h"
#include "protocol/terminal/SecondLevelCommands.h"

namespace varno::terminal {

using page::PageState;
using page::PageTable;

namespace {

namespace keys = terminal2_keys;
namespace sl = second_level;

page::Outcome SendUPacket(PageState& state) {
    sl::UPacketFields fields{state.FieldOf(keys::kUId1),      state.FieldOf(keys::kUQuality),
                             state.FieldOf(keys::kUId2),      state.FieldOf(keys::kUCategory),
                             state.FieldOf(keys::kUSequence), {}};
    for (std::size_t i = 0; i < keys::kUHexBoxes.size(); ++i)
        fields.boxes[i] = state.FieldOf(keys::kUHexBoxes[i]);
    return sl::BuildUPacket(fields, state.sequences());
}

std::vector<std::string_view> UPacketReads() {
    std::vector<std::string_view> reads{keys::kUId1, keys::kUQuality, keys::kUId2, keys::kUCategory,
                                        keys::kUSequence};
    reads.insert(reads.end(), keys::kUHexBoxes.begin(), keys::kUHexBoxes.end());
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
    const bool zero = sl::IsCategoryZero(state.Text(keys::kUCategory));
    state.SetEnabled(keys::kUId2, zero);
    state.SetEnabled(keys::kUSequence, zero);
    if (!zero) {
        state.Set(keys::kUSequence, "0");
        return;
    }
    state.Set(keys::kUSequence,
              page::Decimal(state.sequences().Entry(page::ReadDecimal(state.FieldOf(keys::kUId2)))));
}

void UId2Chosen(PageState& state) {
    const int entry = state.sequences().Entry(page::ReadDecimal(state.FieldOf(keys::kUId2)));
    if (entry != page::ReadDecimal(state.FieldOf(keys::kUSequence)))
        state.Set(keys::kUSequence, page::Decimal(entry));
}

PageTable MakeTable() {
    PageTable table;
    table.name = "terminal2";
    const std::vector<std::string> qualities = NumberItems(0, 15);
    const std::vector<std::string> id2s = NumberItems(1, page::kSecondLevelIds);
    table.fields = {
        Digits(keys::kConfigId1, "0001", "一级ID"),
        List(keys::kConfigQuality, qualities, "1", "服务质量"),
        List(keys::kConfigId2, id2s, "1", "二级ID"),
        List(keys::kConfigCategory, HexDigitItems(), "0", "类别"),
        Check(keys::kFrequencyCheck, "频率号"),
        Check(keys::kRateCheck, "发射速率"),
        Check(keys::kPowerCheck, "发射功率等级"),
        Check(keys::kRetransmissionCheck, "无线重发次数"),
        Check(keys::kHeartbeatCheck, "心跳周期"),
        EditableList(keys::kFrequency, NumberItems(1, 8), "1"),
        EditableList(keys::kRate, NumberItems(1, 7), "1"),
        EditableList(keys::kPower, NumberItems(0, 7), "0"),
        EditableList(keys::kRetransmissions, NumberItems(0, 9), "0"),
        Digits(keys::kHeartbeat, "43200"),
        Digits(keys::kLogoutId1, "0001", "一级ID"),
        List(keys::kLogoutQuality, qualities, "1", "服务质量"),
        List(keys::kLogoutId2, id2s, "1", "二级ID"),
        List(keys::kLogoutCategory, HexDigitItems(), "0", "类别"),
        EditableList(keys::kLogoutIndex, NumberItems(0, 5), "0", "二级档案索引"),
        Digits(keys::kArchiveId1, "0001", "一级ID"),
        List(keys::kArchiveQuality, qualities, "1", "服务质量"),
        List(keys::kArchiveId2, id2s, "1", "二级ID"),
        EditableList(keys::kArchiveIndex, NumberItems(1, 4), "1", "二级档案索引"),
        Digits(keys::kAttributesId1, "0001", "一级ID"),
        List(keys::kAttributesQuality, qualities, "1", "服务质量"),
        List(keys::kAttributesId2, id2s, "1", "二级ID"),
        Digits(keys::kUId1, "0001", "一级ID"),
        List(keys::kUQuality, qualities, "1", "服务质量"),
        List(keys::kUId2, id2s, "1", "二级ID"),
        List(keys::kUCategory, HexDigitItems(), "0", "类别"),
        Text(keys::kUSequence, "1", "流水"),
    };
    for (std::string_view box : keys::kUHexBoxes)
        table.fields.push_back(HexBox(box));

    table.buttons = {
        RowButtonWithBlock(keys::kConfigButton, "发送配置令", sl::kConfiguration,
                           {keys::kConfigId1, keys::kConfigQuality, keys::kConfigId2, keys::kConfigCategory},
                           kTerminal2Parameters),
        RowButton(keys::kLogoutButton, "发送注销令", sl::kLogout,
                  {keys::kLogoutId1, keys::kLogoutQuality, keys::kLogoutId2, keys::kLogoutCategory,
                   keys::kLogoutIndex}),
        RowButton(keys::kArchiveButton, "发送查询档案令", sl::kArchiveQuery,
                  {keys::kArchiveId1, keys::kArchiveQuality, keys::kArchiveId2, keys::kArchiveIndex}),
        RowButton(keys::kAttributesButton, "发送获取属性令", sl::kAttributes,
                  {keys::kAttributesId1, keys::kAttributesQuality, keys::kAttributesId2}),
        SendingButton(keys::kSendUButton, "发送U包", sl::kUPacketLabel, UPacketReads(), SendUPacket),
    };
    table.reactions = {
        {keys::kConfigCategory, FollowCategory(keys::kConfigCategory, keys::kConfigId2)},
        {keys::kLogoutCategory, FollowCategory(keys::kLogoutCategory, keys::kLogoutId2)},
        {keys::kUCategory, UCategoryChosen},
        {keys::kUId2, UId2Chosen},
    };
    return table;
}

} // namespace

const PageTable& Terminal2Table() {
    // One table serves all callers. It holds no input values: the reactions get the PageState as
    // an argument and change only that.
    static const PageTable table = MakeTable();
    return table;
}

} // namespace varno::terminal

/*
 * Builds the field and button descriptions a page table holds, and the two larger groups that are
 * added to a table as a whole. A sending button carries a build closure that returns an Outcome;
 * an editing button carries an edit closure that changes the PageState. Both look their fields up
 * by control ID when they run, so they work on the state of that moment. The reads list names the
 * fields a closure looks up and has to change with it. Command rows and packet variants are held
 * by reference or pointer, so they must outlive the table.
 */
#include "protocol/terminal/PageGroups.h"

#include "protocol/terminal/ParameterBlock.h"

namespace varno::terminal {

using page::ButtonSpec;
using page::FieldKind;
using page::FieldSpec;
using page::PageState;
using page::PageTable;

// Both ends are included, so NumberItems(0, 15) gives the sixteen texts "0" to "15"; a first above
// last gives an empty list.
std::vector<std::string> NumberItems(int first, int last) {
    std::vector<std::string> items;
    for (int i = first; i <= last; ++i)
        items.push_back(std::to_string(i));
    return items;
}

std::vector<std::string> HexDigitItems() {
    std::vector<std::string> items;
    for (char c : std::string_view("0123456789ABCDEF"))
        items.emplace_back(1, c);
    return items;
}

FieldSpec Digits(int id, std::string initial, std::string_view label) {
    return {id, FieldKind::Digits, {}, std::move(initial), label};
}

FieldSpec Text(int id, std::string initial, std::string_view label) {
    return {id, FieldKind::Text, {}, std::move(initial), label};
}

FieldSpec List(int id, std::vector<std::string> items, std::string initial, std::string_view label) {
    return {id, FieldKind::List, std::move(items), std::move(initial), label};
}

FieldSpec EditableList(int id, std::vector<std::string> items, std::string initial, std::string_view label) {
    return {id, FieldKind::EditableList, std::move(items), std::move(initial), label};
}

FieldSpec DataBox(int id, std::string_view label) {
    return {id, FieldKind::DataBox, {}, {}, label};
}

FieldSpec Check(int id, std::string_view caption) {
    return {id, FieldKind::Check, {}, "0", caption};
}

FieldSpec HexBox(int id) {
    return {id, FieldKind::HexBox, {}, "00", {}};
}

// Sets build and leaves edit at its default; EditButton does the reverse and sets no echo either.
ButtonSpec SendingButton(int id, std::string_view caption, std::string_view echo, std::vector<int> reads,
                         std::function<page::Outcome(PageState&)> build) {
    ButtonSpec button;
    button.id = id;
    button.caption = caption;
    button.echo = echo;
    button.reads = std::move(reads);
    button.build = std::move(build);
    return button;
}

ButtonSpec EditButton(int id, std::string_view caption, std::vector<int> reads,
                      std::function<void(PageState&)> edit) {
    ButtonSpec button;
    button.id = id;
    button.caption = caption;
    button.reads = std::move(reads);
    button.edit = std::move(edit);
    return button;
}

namespace {

// The result keeps the order of ids. The row's slots take their texts in that order, so a button's
// ID list must follow its row.
std::vector<page::Field> FieldsOf(const PageState& state, const std::vector<int>& ids) {
    std::vector<page::Field> fields;
    for (int id : ids)
        fields.push_back(state.FieldOf(id));
    return fields;
}

} // namespace

// fieldIds serves twice: as the reads list and, copied into the closure, as the fields to fetch
// when the button runs. The row is captured by reference, so pass a namespace-level constant; a
// temporary would leave the closure dangling.
ButtonSpec RowButton(int id, std::string_view caption, const CommandRow& row, std::vector<int> fieldIds) {
    return SendingButton(id, caption, row.label, fieldIds, [&row, fieldIds](PageState& state) {
        return page::Outcome::Send(BuildFromRow(row, FieldsOf(state, fieldIds)));
    });
}

ButtonSpec RowButtonWithBlock(int id, std::string_view caption, const CommandRow& row,
                              std::vector<int> fieldIds, ParameterBlockIds block) {
    ButtonSpec button =
        SendingButton(id, caption, row.label, fieldIds, [&row, fieldIds, block](PageState& state) {
            return page::Outcome::Send(
                BuildFromRow(row, FieldsOf(state, fieldIds), ParameterBlockOf(state, block)));
        });
    // Check ID 0 marks a parameter that is not on the page and so is not read. For the others both
    // controls are listed, matching what ParameterBlockOf looks up.
    for (std::size_t i = 0; i < kParameterCount; ++i)
        if (block.checks[i] != 0)
            button.reads.insert(button.reads.end(), {block.checks[i], block.values[i]});
    return button;
}

Bytes ParameterBlockOf(const PageState& state, const ParameterBlockIds& ids) {
    ParameterInputs inputs;
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        // A skipped parameter stays unticked, so its flag bit and its value both come out as 0 and
        // the later parameters keep their places in the block.
        if (ids.checks[i] == 0)
            continue;
        inputs.ticked[i] = state.Checked(ids.checks[i]);
        inputs.values[i] = state.FieldOf(ids.values[i]);
    }
    return BuildParameterBlock(inputs);
}

void WriteCommandEntry(PageState& state, const CommandDataBoxIds& ids) {
    // The entry is computed from all three fields before the state changes, so the rewrites
    // applied next cannot alter the appended text or the new count.
    const CommandEntry entry =
        WriteCommandEntry(state.FieldOf(ids.command), state.FieldOf(ids.id), state.FieldOf(ids.count));
    state.Apply(entry.rewrites);
    state.Append(ids.box, entry.appended);
    state.Set(ids.count, entry.count);
}

ButtonSpec WriteEntryButton(int id, std::string_view alias, std::string_view qualifier,
                            const CommandDataBoxIds& ids) {
    // The box is not among the fields read, because the closure only appends to it.
    ButtonSpec button = EditButton(id, "写入命令数据框", {ids.id, ids.command, ids.count},
                                   [ids](PageState& state) { WriteCommandEntry(state, ids); });
    button.alias = alias;
    button.qualifier = qualifier;
    return button;
}

ButtonSpec MultiTerminalButton(int id, std::string_view caption, const MultiTerminalRow& row,
                               const CommandDataBoxIds& ids) {
    // BuildMultiTerminal can refuse the count or the box's text, so its Outcome is passed on as it
    // is instead of being wrapped in Send as RowButton does.
    return SendingButton(id, caption, row.label, {ids.count, ids.box}, [&row, ids](PageState& state) {
        return BuildMultiTerminal(row, state.FieldOf(ids.count), state.FieldOf(ids.box));
    });
}

// The group may be a temporary: the closures bind to the rows its references name, not to the spec
// itself, and copy the box IDs.
void AddQuickGroup(PageTable& table, const QuickGroupSpec& group) {
    namespace q = quick_group_ids;
    const std::vector<std::string> commands = NumberItems(1, 8);
    const CommandDataBoxIds& box = group.box;
    // Only the data box's four control IDs come from the spec. The others are fixed in
    // quick_group_ids, so adding this group twice to one table would repeat IDs.
    table.fields.insert(table.fields.end(), {Digits(q::kId, "0001", "一级ID"),
                                             List(q::kCommand, commands, "1", "命令"),
                                             List(q::kCategory, HexDigitItems(), "0", group.categoryLabel),
                                             List(q::kCategoryCommand, commands, "1", "命令"),
                                             {box.id, group.entryIdKind, {}, "0001", "一级ID"},
                                             List(box.command, commands, "1", "命令"),
                                             {box.count, group.countKind, {}, "0000", "客包总数"},
                                             DataBox(box.box, group.dataLabel)});
    table.buttons.push_back(RowButton(q::kSingleButton, "单终端快捷令", group.single, {q::kId, q::kCommand}));
    table.buttons.push_back(
        RowButton(q::kCategoryButton, "同类别快捷令", group.category, {q::kCategory, q::kCategoryCommand}));
    table.buttons.push_back(WriteEntryButton(group.writeButton, group.writeAlias, group.title, box));
    table.buttons.push_back(MultiTerminalButton(q::kMultiButton, "多终端快捷令", group.multi, box));
}

namespace {

// The data-editing area's boxes from the first one on, as texts.
std::vector<std::string> BoxTexts(const PageState& state, int first) {
    std::vector<std::string> texts;
    // first counts boxes, not control IDs: with first at 4 the loop reads controls 1083 to 1094,
    // twelve texts.
    for (int i = first; i < packet_group_ids::kHexBoxes; ++i)
        texts.push_back(state.Text(packet_group_ids::kFirstHexBox + i));
    return texts;
}

std::vector<int> BoxIds(int first) {
    std::vector<int> ids;
    for (int i = first; i < packet_group_ids::kHexBoxes; ++i)
        ids.push_back(packet_group_ids::kFirstHexBox + i);
    return ids;
}

} // namespace

void AddPacketGroup(PageTable& table, const PacketVariant& variant) {
    namespace p = packet_group_ids;
    // The boxes get consecutive IDs, 1079 to 1094. BoxTexts, BoxIds and the clear button compute
    // IDs the same way.
    for (int i = 0; i < p::kHexBoxes; ++i)
        table.fields.push_back(HexBox(p::kFirstHexBox + i));
    const std::vector<std::string> qualities = NumberItems(0, 15);
    table.fields.insert(table.fields.end(),
                        {Digits(p::kUId, "0001", "一级ID"), List(p::kUQuality, qualities, "1", "服务质量"),
                         DataBox(p::kUData, "U包数据"), Digits(p::kPId, "0001", "一级ID"),
                         List(p::kPQuality, qualities, "1", "服务质量"),
                         Digits(p::kPCount, "0000", "客包总数"), DataBox(p::kPData, "P包数据"),
                         Digits(p::kMId, "0001", "一级ID"), List(p::kMQuality, qualities, "1", "服务质量"),
                         DataBox(p::kMData, "M包数据")});

    constexpr int kFirstUBox = 4; // the first four boxes are not U data
    // Set replaces the U data, so pressing again does not accumulate. Leaving out four of the
    // sixteen boxes gives twelve bytes, equal to kUDataBytes.
    table.buttons.push_back(EditButton(p::kWriteUButton, "写入U包", BoxIds(kFirstUBox), [](PageState& state) {
        state.Set(p::kUData, JoinBoxTexts(BoxTexts(state, kFirstUBox)));
    }));
    std::vector<int> pReads = BoxIds(0);
    pReads.push_back(p::kPCount);
    // Append adds one sixteen-byte piece to what the box already holds, and the count goes up by
    // one in the same step, from "0000" to "0001" on the first press. The two must change
    // together.
    table.buttons.push_back(EditButton(p::kWritePButton, "写入P包", pReads, [](PageState& state) {
        state.Append(p::kPData, JoinBoxTexts(BoxTexts(state, 0)));
        state.Set(p::kPCount, NextPieceCount(state.FieldOf(p::kPCount)));
    }));
    table.buttons.push_back(EditButton(p::kWriteMButton, "写入M包", BoxIds(0), [](PageState& state) {
        state.Append(p::kMData, JoinBoxTexts(BoxTexts(state, 0)));
    }));
    // Resets only the sixteen hex boxes; the U, P and M data boxes and the P count keep their
    // contents.
    table.buttons.push_back(EditButton(p::kClearButton, "清零", {}, [](PageState& state) {
        for (int i = 0; i < p::kHexBoxes; ++i)
            state.Set(p::kFirstHexBox + i, "00");
    }));

    const PacketVariant* v = &variant;
    table.buttons.push_back(SendingButton(
        p::kSendUButton, "发送U包", v->uLabel, {p::kUId, p::kUQuality, p::kUData}, [v](PageState& s) {
            return BuildUPacket(*v, s.FieldOf(p::kUId), s.FieldOf(p::kUQuality), s.FieldOf(p::kUData));
        }));
    table.buttons.push_back(
        SendingButton(p::kOpenPButton, "启动", v->openLabel, {p::kPId, p::kPQuality}, [v](PageState& s) {
            return BuildOpenPChannel(*v, s.FieldOf(p::kPId), s.FieldOf(p::kPQuality));
        }));
    table.buttons.push_back(SendingButton(
        p::kSendPButton, "发送P包", kPPacketLabel, {p::kPId, p::kPCount, p::kPData}, [v](PageState& s) {
            return BuildPPacket(*v, s.FieldOf(p::kPId), s.FieldOf(p::kPCount), s.FieldOf(p::kPData));
        }));
    // Shares the ID and quality fields with the open button. It captures nothing, since neither
    // its label nor its builder depends on the variant.
    table.buttons.push_back(
        SendingButton(p::kClosePButton, "停止", kClosePLabel, {p::kPId, p::kPQuality}, [](PageState& s) {
            return BuildClosePChannel(s.FieldOf(p::kPId), s.FieldOf(p::kPQuality));
        }));
    table.buttons.push_back(SendingButton(
        p::kSendMButton, "发送M包", v->mLabel, {p::kMId, p::kMQuality, p::kMData}, [v](PageState& s) {
            return BuildMPacket(*v, s.FieldOf(p::kMId), s.FieldOf(p::kMQuality), s.FieldOf(p::kMData));
        }));
}

} // namespace varno::terminal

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

FieldSpec Digits(std::string_view key, std::string initial, std::string_view label) {
    return {key, FieldKind::Digits, {}, std::move(initial), label};
}

FieldSpec Text(std::string_view key, std::string initial, std::string_view label) {
    return {key, FieldKind::Text, {}, std::move(initial), label};
}

FieldSpec List(std::string_view key, std::vector<std::string> items, std::string initial,
               std::string_view label) {
    return {key, FieldKind::List, std::move(items), std::move(initial), label};
}

FieldSpec EditableList(std::string_view key, std::vector<std::string> items, std::string initial,
                       std::string_view label) {
    return {key, FieldKind::EditableList, std::move(items), std::move(initial), label};
}

FieldSpec DataBox(std::string_view key, std::string_view label) {
    return {key, FieldKind::DataBox, {}, {}, label};
}

FieldSpec Check(std::string_view key, std::string_view caption) {
    return {key, FieldKind::Check, {}, "0", caption};
}

FieldSpec HexBox(std::string_view key) {
    return {key, FieldKind::HexBox, {}, "00", {}};
}

ButtonSpec SendingButton(std::string_view key, std::string_view caption, std::string_view echo,
                         std::vector<std::string_view> reads,
                         std::function<page::Outcome(PageState&)> build) {
    ButtonSpec button;
    button.key = key;
    button.caption = caption;
    button.echo = echo;
    button.reads = std::move(reads);
    button.build = std::move(build);
    return button;
}

ButtonSpec EditButton(std::string_view key, std::string_view caption, std::vector<std::string_view> reads,
                      std::function<void(PageState&)> edit) {
    ButtonSpec button;
    button.key = key;
    button.caption = caption;
    button.reads = std::move(reads);
    button.edit = std::move(edit);
    return button;
}

namespace {

std::vector<page::Field> FieldsOf(const PageState& state, const std::vector<std::string_view>& keys) {
    std::vector<page::Field> fields;
    for (std::string_view key : keys)
        fields.push_back(state.FieldOf(key));
    return fields;
}

} // namespace

ButtonSpec RowButton(std::string_view key, std::string_view caption, const CommandRow& row,
                     std::vector<std::string_view> fields) {
    return SendingButton(key, caption, row.label, fields, [&row, fields](PageState& state) {
        return page::Outcome::Send(BuildFromRow(row, FieldsOf(state, fields)));
    });
}

ButtonSpec RowButtonWithBlock(std::string_view key, std::string_view caption, const CommandRow& row,
                              std::vector<std::string_view> fields, ParameterBlockKeys block) {
    ButtonSpec button =
        SendingButton(key, caption, row.label, fields, [&row, fields, block](PageState& state) {
            return page::Outcome::Send(
                BuildFromRow(row, FieldsOf(state, fields), ParameterBlockOf(state, block)));
        });
    for (std::size_t i = 0; i < kParameterCount; ++i)
        if (!block.checks[i].empty())
            button.reads.insert(button.reads.end(), {block.checks[i], block.values[i]});
    return button;
}

Bytes ParameterBlockOf(const PageState& state, const ParameterBlockKeys& keys) {
    ParameterInputs inputs;
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        if (keys.checks[i].empty())
            continue;
        inputs.ticked[i] = state.Checked(keys.checks[i]);
        inputs.values[i] = state.FieldOf(keys.values[i]);
    }
    return BuildParameterBlock(inputs);
}

void WriteCommandEntry(PageState& state, const CommandDataBoxKeys& keys) {
    const CommandEntry entry =
        WriteCommandEntry(state.FieldOf(keys.command), state.FieldOf(keys.id), state.FieldOf(keys.count));
    state.Apply(entry.rewrites);
    state.Append(keys.box, entry.appended);
    state.Set(keys.count, entry.count);
}

ButtonSpec WriteEntryButton(std::string_view key, std::string_view alias, std::string_view qualifier,
                            const CommandDataBoxKeys& keys) {
    ButtonSpec button = EditButton(key, "写入命令数据框", {keys.id, keys.command, keys.count},
                                   [keys](PageState& state) { WriteCommandEntry(state, keys); });
    button.alias = alias;
    button.qualifier = qualifier;
    return button;
}

ButtonSpec MultiTerminalButton(std::string_view key, std::string_view caption, const MultiTerminalRow& row,
                               const CommandDataBoxKeys& keys) {
    return SendingButton(key, caption, row.label, {keys.count, keys.box}, [&row, keys](PageState& state) {
        return BuildMultiTerminal(row, state.FieldOf(keys.count), state.FieldOf(keys.box));
    });
}

void AddQuickGroup(PageTable& table, const QuickGroupSpec& group) {
    const QuickGroupKeys& q = group.keys;
    const std::vector<std::string> commands = NumberItems(1, 8);
    const CommandDataBoxKeys& box = group.box;
    table.fields.insert(table.fields.end(), {Digits(q.id, "0001", "一级ID"),
                                             List(q.command, commands, "1", "命令"),
                                             List(q.category, HexDigitItems(), "0", group.categoryLabel),
                                             List(q.categoryCommand, commands, "1", "命令"),
                                             {box.id, group.entryIdKind, {}, "0001", "一级ID"},
                                             List(box.command, commands, "1", "命令"),
                                             {box.count, group.countKind, {}, "0000", "客包总数"},
                                             DataBox(box.box, group.dataLabel)});
    table.buttons.push_back(RowButton(q.singleButton, "单终端快捷令", group.single, {q.id, q.command}));
    table.buttons.push_back(
        RowButton(q.categoryButton, "同类别快捷令", group.category, {q.category, q.categoryCommand}));
    table.buttons.push_back(WriteEntryButton(group.writeButton, group.writeAlias, group.title, box));
    table.buttons.push_back(MultiTerminalButton(q.multiButton, "多终端快捷令", group.multi, box));
}

namespace {

// The data-editing area's boxes from the first one on, as texts.
std::vector<std::string> BoxTexts(const PageState& state, const PacketGroupKeys& keys, std::size_t first) {
    std::vector<std::string> texts;
    for (std::size_t i = first; i < kPacketHexBoxes; ++i)
        texts.push_back(state.Text(keys.hexBoxes[i]));
    return texts;
}

std::vector<std::string_view> BoxKeys(const PacketGroupKeys& keys, std::size_t first) {
    return {keys.hexBoxes.begin() + static_cast<std::ptrdiff_t>(first), keys.hexBoxes.end()};
}

} // namespace

void AddPacketGroup(PageTable& table, const PacketVariant& variant, const PacketGroupKeys& keys) {
    const PacketGroupKeys* p = &keys; // the page's, for good
    for (std::string_view box : p->hexBoxes)
        table.fields.push_back(HexBox(box));
    const std::vector<std::string> qualities = NumberItems(0, 15);
    table.fields.insert(table.fields.end(),
                        {Digits(p->uId, "0001", "一级ID"), List(p->uQuality, qualities, "1", "服务质量"),
                         DataBox(p->uData, "U包数据"), Digits(p->pId, "0001", "一级ID"),
                         List(p->pQuality, qualities, "1", "服务质量"), Digits(p->pCount, "0000", "客包总数"),
                         DataBox(p->pData, "P包数据"), Digits(p->mId, "0001", "一级ID"),
                         List(p->mQuality, qualities, "1", "服务质量"), DataBox(p->mData, "M包数据")});

    constexpr std::size_t kFirstUBox = 4; // the first four boxes are not U data
    table.buttons.push_back(
        EditButton(p->writeUButton, "写入U包", BoxKeys(keys, kFirstUBox), [p](PageState& state) {
            state.Set(p->uData, JoinBoxTexts(BoxTexts(state, *p, kFirstUBox)));
        }));
    std::vector<std::string_view> pReads = BoxKeys(keys, 0);
    pReads.push_back(p->pCount);
    table.buttons.push_back(EditButton(p->writePButton, "写入P包", pReads, [p](PageState& state) {
        state.Append(p->pData, JoinBoxTexts(BoxTexts(state, *p, 0)));
        state.Set(p->pCount, NextPieceCount(state.FieldOf(p->pCount)));
    }));
    table.buttons.push_back(EditButton(p->writeMButton, "写入M包", BoxKeys(keys, 0), [p](PageState& state) {
        state.Append(p->mData, JoinBoxTexts(BoxTexts(state, *p, 0)));
    }));
    table.buttons.push_back(EditButton(p->clearButton, "清零", {}, [p](PageState& state) {
        for (std::string_view box : p->hexBoxes)
            state.Set(box, "00");
    }));

    const PacketVariant* v = &variant;
    table.buttons.push_back(SendingButton(
        p->sendUButton, "发送U包", v->uLabel, {p->uId, p->uQuality, p->uData}, [v, p](PageState& s) {
            return BuildUPacket(*v, s.FieldOf(p->uId), s.FieldOf(p->uQuality), s.FieldOf(p->uData));
        }));
    table.buttons.push_back(
        SendingButton(p->openPButton, "启动", v->openLabel, {p->pId, p->pQuality}, [v, p](PageState& s) {
            return BuildOpenPChannel(*v, s.FieldOf(p->pId), s.FieldOf(p->pQuality));
        }));
    table.buttons.push_back(SendingButton(
        p->sendPButton, "发送P包", kPPacketLabel, {p->pId, p->pCount, p->pData}, [v, p](PageState& s) {
            return BuildPPacket(*v, s.FieldOf(p->pId), s.FieldOf(p->pCount), s.FieldOf(p->pData));
        }));
    table.buttons.push_back(
        SendingButton(p->closePButton, "停止", kClosePLabel, {p->pId, p->pQuality}, [p](PageState& s) {
            return BuildClosePChannel(s.FieldOf(p->pId), s.FieldOf(p->pQuality));
        }));
    table.buttons.push_back(SendingButton(
        p->sendMButton, "发送M包", v->mLabel, {p->mId, p->mQuality, p->mData}, [v, p](PageState& s) {
            return BuildMPacket(*v, s.FieldOf(p->mId), s.FieldOf(p->mQuality), s.FieldOf(p->mData));
        }));
}

} // namespace varno::terminal

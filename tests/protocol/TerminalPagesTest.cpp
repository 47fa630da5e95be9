// The terminal pages' tables without widgets: typing into fields and pressing buttons gives
// the frames, texts and field changes the pages give (expected bytes as the pages' tests
// see them on the wire).
#include "HexBytes.h"

#include "protocol/terminal/RouterPage.h"
#include "protocol/terminal/Terminal1Page.h"
#include "protocol/terminal/Terminal2Page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using namespace varno::page;
using namespace varno::terminal;

namespace {

using Typed = std::vector<std::pair<int, std::string>>;

// Drives the page tables as a user would, without widgets. A press is some typing followed by one
// button; Play runs a list of them against one PageState, so fields, collected entries and
// sequence numbers carry over from press to press, and returns what the last sending button gave.
// The tests compare that outcome with expected bytes, label and pending kind, or with a refusal
// text, and then look at the fields. Further tests cover enabling and sequence memory, what each
// kind of field takes, and whether the tables agree with themselves.
struct Press {
    Typed typed;
    int button = 0;
};

// Types as the page's user does, then presses; the last press must send.
Outcome Play(const PageTable& table, PageState& state, const std::vector<Press>& presses) {
    // With no presses, or with edit buttons alone, this refusal is returned, so a case that never
    // sends fails visibly instead of passing on an empty outcome.
    Outcome last = Outcome::Refuse("nothing pressed");
    for (const Press& press : presses) {
        for (const auto& [id, text] : press.typed) {
            const FieldSpec* field = table.FindField(id);
            // ASSERT can't be used here, because it returns without a value and Play returns an
            // Outcome.
            EXPECT_NE(field, nullptr) << id;
            // Type checks the text against the field's kind and may rewrite it, for example to
            // upper-case hex. TypeInto then stores the result and runs what the page does on a
            // change, so both steps are needed to act like real typing.
            const TypedText typed = Type(*field, text);
            EXPECT_TRUE(typed.text) << typed.refusal;
            TypeInto(table, state, id, typed.text.value_or(text));
        }
        // Looked up after the typing, so the button works on the fields as they now stand.
        const ButtonSpec& button = *table.FindButton(press.button);
        // A button either builds a command or edits fields. An edit leaves last untouched, so an
        // edit button at the end of a list would return the outcome of an earlier send.
        if (button.sends())
            last = PressSending(button, state);
        else
            button.edit(state);
    }
    return last;
}

// header and payload are hex text, turned into bytes for the comparison. after needs to name only
// the fields a case cares about; other fields are not checked. An empty pending demands that the
// command sets no pending kind, it does not skip the check.
struct FrameCase {
    const char* name;
    const PageTable& table;
    std::vector<Press> presses;
    const char* header;
    const char* payload;
    const char* label;          // UTF-8 echo label
    Typed after;                // field texts once sent (clamps written back)
    std::optional<int> pending; // pending query kind
};

} // namespace

TEST(TerminalPages, FramesTextsAndRewrites) {
    const PageTable& t1 = Terminal1Table();
    const PageTable& t2 = Terminal2Table();
    const PageTable& rt = RouterTable();
    // Numbers go low byte first: 2500 is clamped to 2000 = 07D0 and sent as D0 07, while 2020 =
    // 07E4 passes unclamped as E4 07. The first header byte is the payload length plus 2, so 20
    // payload bytes give 16 hex. A sequence is advanced before it is sent: 1 goes out as 2 in the
    // payload's seventh byte and 255 goes out as 1, and field 1168 then shows the number sent.
    // Router activation clamps 40 to 32 = 20 hex in frame and field, but its label keeps the typed
    // 40.
    const FrameCase cases[] = {
        {"quick ID clamped",
         t1,
         {{{{1143, "2500"}, {1073, "3"}}, 1095}},
         "06 00 03 01",
         "D0 07 03 00",
         "\r\n发送指令：单终端快捷令 命令：3",
         {{1143, "2000"}},
         {}},
        {"reserved ID 2020 kept",
         t1,
         {{{{1143, "2020"}, {1073, "3"}}, 1095}},
         "06 00 03 01",
         "E4 07 03 00",
         "\r\n发送指令：单终端快捷令 命令：3",
         {{1143, "2020"}},
         {}},
        {"same category",
         t1,
         {{{{1101, "B"}, {1098, "4"}}, 1096}},
         "06 00 03 02",
         "0B 00 04 00",
         "\r\n发送指令：同类别终端快捷令 命令：4",
         {},
         {}},
        {"single wake",
         t1,
         {{{}, 1006}},
         "06 00 03 14",
         "01 00 00 00",
         "\r\n发送指令：单终端唤醒令 命令：0",
         {},
         {}},
        {"wake stop", t1, {{{}, 1018}}, "02 00 03 08", "", "\r\n发送指令：终端唤醒停止 命令：", {}, {}},
        {"wake all",
         t1,
         {{{{1055, "5"}}, 1011}},
         "04 00 03 15",
         "05 00",
         "\r\n发送指令：全部唤醒令 命令：5",
         {},
         {}},
        {"entries then multi-terminal quick",
         t1,
         {{{{1063, "1"}, {1147, "1"}}, 1022}, {{{1147, "2"}}, 1022}, {{}, 1099}},
         "0A 00 03 04",
         "02 00 01 01 00 01 02 00",
         "\r\n发送指令：多终端快捷令 命令： 01 01 00  01 02 00 ",
         {{1145, " 01 01 00  01 02 00 "}, {1148, "0002"}},
         {}},
        {"U data from the editing area",
         t1,
         {{{{1083, "a"}, {1094, "FF"}}, 1014}, {{}, 1020}},
         "16 00 06 0E",
         "01 00 01 00 00 00 00 00 0A 00 00 00 00 00 00 00 00 00 00 FF",
         "\r\n发送指令：发送下行U包 ",
         {{1019, "0A 00 00 00 00 00 00 00 00 00 00 FF "}},
         201},
        {"open P clamps its ID",
         t1,
         {{{{1161, "5000"}}, 1046}},
         "06 00 06 0A",
         "D0 07 01 00",
         "\r\n发送指令：开启下行P包通道 ",
         {{1161, "2000"}},
         {}},
        {"P pieces written twice, then cleared",
         t1,
         {{{{1079, "11"}}, 1015}, {{}, 1015}, {{}, 1024}, {{{1161, "5000"}}, 1046}, {{}, 1040}},
         "26 00 06 10",
         "D0 07 02 00 11 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "11 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送P包 ",
         {{1041, "0002"}, {1079, "00"}},
         {}},
        {"close P",
         t1,
         {{{{1161, "5000"}}, 1054}},
         "06 00 06 14",
         "D0 07 01 00",
         "\r\n发送指令：关闭下行P包通道 ",
         {{1161, "2000"}},
         {}},
        {"second-level U packet advances its sequence",
         t2,
         {{{}, 1020}},
         "16 00 06 0E",
         "01 00 01 00 01 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送U包 ",
         {{1168, "2"}},
         201},
        {"sequence above 255 starts at 1",
         t2,
         {{{{1076, "5"}, {1168, "255"}}, 1020}},
         "16 00 06 0E",
         "01 00 01 00 05 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送U包 ",
         {{1168, "1"}},
         201},
        {"category A sends no sequence",
         t2,
         {{{}, 1020}, {{{1075, "A"}}, 1020}},
         "16 00 06 0E",
         "01 00 01 00 01 A0 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送U包 ",
         {{1168, "0"}},
         201},
        {"configuration with heartbeat",
         t2,
         {{{{1051, "1"}}, 1018}},
         "16 00 06 0E",
         "01 00 01 00 01 01 00 00 10 00 00 00 00 C0 A8 00 00 00 00 00",
         "\r\n发送指令：发送配置令 ",
         {},
         {}},
        {"archive index clamped",
         t2,
         {{{{1066, "7"}}, 1102}},
         "16 00 06 0E",
         "01 00 01 00 01 0E 00 04 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送档案查询令 ",
         {{1066, "4"}},
         {}},
        {"router control type",
         rt,
         {{{{1077, "恢复出厂设置"}}, 1078}},
         "16 00 06 0E",
         "01 00 01 00 3F 0D 00 00 02 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送控制令 恢复出厂设置",
         {},
         {}},
        {"router activation clamps ID2",
         rt,
         {{{{1069, "40"}}, 1070}},
         "16 00 06 0E",
         "01 00 01 00 3F 0F 00 20 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送激活令 40",
         {{1069, "32"}},
         401},
        {"router configuration",
         rt,
         {{{{1049, "1"}, {1060, "1"}, {1055, "3"}, {1061, "2"}}, 1018}},
         "16 00 06 0E",
         "01 00 01 00 3F 01 00 00 09 03 00 00 02 00 00 00 00 00 00 00",
         "\r\n发送指令：发送配置令 ",
         {},
         {}},
        {"router quick",
         rt,
         {{{{1143, "7"}}, 1095}},
         "06 00 03 01",
         "07 00 01 00",
         "\r\n发送指令：单终終端快捷令 ",
         {},
         {}},
        {"router U packet",
         rt,
         {{{}, 1020}},
         "16 00 06 0E",
         "01 00 01 00 3F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送U包 ",
         {},
         201},
        {"router opens P",
         rt,
         {{{}, 1046}},
         "06 00 06 0A",
         "01 00 01 00",
         "\r\n发送指令：启动下行P包通道 ",
         {},
         {}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state per case, since entries, pieces and sequence numbers gathered by one case
        // would change the bytes of the next.
        PageState state(c.table);
        const Outcome outcome = Play(c.table, state, c.presses);
        // The next line dereferences send, so this has to stop the test; the remaining cases are
        // then not run.
        ASSERT_TRUE(outcome.send) << outcome.refusal;
        const varno::OutgoingCommand& command = outcome.send->command;
        // Copied into Bytes so that both sides have the same type and a mismatch is shown in full.
        EXPECT_EQ(varno::Bytes(command.header.begin(), command.header.end()), Hex(c.header));
        EXPECT_EQ(command.payload, Hex(c.payload));
        EXPECT_EQ(command.label, c.label);
        EXPECT_EQ(command.post.pendingKind, c.pending);
        // Read after the send, because clamped values and advanced sequences are written back to
        // the fields by the press itself.
        for (const auto& [id, text] : c.after)
            EXPECT_EQ(state.Text(id), text) << "field " << id;
    }
}

// The refusal is compared word for word, so a changed message in a page has to be changed here as
// well.
struct RefusalCase {
    const char* name;
    const PageTable& table;
    std::vector<Press> presses;
    const char* refusal;
};

TEST(TerminalPages, RefusalsLeaveTheFieldsAlone) {
    // The second case sets the count to 0001 to get past the count check that stops the first one;
    // otherwise it would never reach the hex check. In the last case 20 bytes are typed against a
    // count of 1, which holds 1 * 16 = 16 bytes, and the message names both numbers.
    const RefusalCase cases[] = {
        {"count 0", Terminal1Table(), {{{{1012, " 01 01 00 "}}, 1005}}, "客包数量有误！"},
        {"not hex", Terminal1Table(), {{{{1151, "0001"}, {1012, " 01 0x 00 "}}, 1005}}, "异常字符，请更正！"},
        {"U data not hex", Terminal1Table(), {{{{1019, "01 XY"}}, 1020}}, "异常字符，请更正！"},
        {"P data beyond its pieces",
         Terminal1Table(),
         {{{{1041, "1"}, {1023, "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14"}}, 1040}},
         "输入长度20超出客包总数1*16!"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageState state(c.table);
        const Outcome outcome = Play(c.table, state, c.presses);
        EXPECT_FALSE(outcome.send);
        EXPECT_EQ(outcome.refusal, c.refusal);
        // Neither the typing nor the refused press may queue an edit. A clamp written back before
        // the last check has passed would show up here.
        EXPECT_TRUE(state.TakeEdits().empty());
    }
}

TEST(TerminalPages, UCategoryAndId2ChoicesFollowTheSequenceMemory) {
    const PageTable& table = Terminal2Table();
    PageState state(table);
    // Sending for ID2 1 moves its remembered sequence from 1 to 2, the value that the steps below
    // expect to come back.
    ASSERT_TRUE(PressSending(*table.FindButton(1020), state).send); // ID2 1 remembers 2
    // Drops the edits queued by the send, so that the comparison below sees just those caused by
    // choosing category A.
    state.TakeEdits();

    TypeInto(table, state, 1075, "A");
    EXPECT_FALSE(state.Enabled(1076));
    EXPECT_FALSE(state.Enabled(1168));
    // Vectors compare element by element, so the order counts too: both fields are disabled first,
    // then the sequence is set to 0.
    EXPECT_EQ(state.TakeEdits(), (std::vector<FieldEdit>{{FieldEdit::Kind::Disable, 1076, {}},
                                                         {FieldEdit::Kind::Disable, 1168, {}},
                                                         {FieldEdit::Kind::Set, 1168, "0"}}));
    // Leaving category A brings back the remembered 2, so the 0 shown meanwhile must not have
    // overwritten the memory.
    TypeInto(table, state, 1075, "0");
    EXPECT_TRUE(state.Enabled(1076));
    EXPECT_EQ(state.Text(1168), "2");

    // ID2 5 has sent nothing yet and starts at 1. Going back to 1 shows 2 again, which proves that
    // the memory is kept per ID2.
    TypeInto(table, state, 1076, "5");
    EXPECT_EQ(state.Text(1168), "1");
    TypeInto(table, state, 1076, "1");
    EXPECT_EQ(state.Text(1168), "2");

    // Two more pairs of a category field and its ID2 field follow the same pattern: category 3
    // disables the ID2 field, category 0 enables it again.
    for (const auto& [category, id2] : {std::pair{1070, 1054}, std::pair{1073, 1067}}) {
        TypeInto(table, state, category, "3");
        EXPECT_FALSE(state.Enabled(id2)) << id2;
        TypeInto(table, state, category, "0");
        EXPECT_TRUE(state.Enabled(id2)) << id2;
    }
    // Reset has to clear the sequence memory as well as the fields; without that, the entry for
    // ID2 1 would still be 2.
    state.Reset();
    EXPECT_EQ(state.sequences().Entry(1), 1);
}

struct TypeCase {
    FieldKind kind;
    const char* typed;
    const char* gives; // nullptr: refused
};

TEST(TerminalPages, WhatEachKindOfFieldTakes) {
    // The kinds differ in strictness. A List takes just its items, so 9 is refused, while an
    // EditableList takes 40 although it is not among them. A HexBox holds at most two characters
    // and allows a blank, so "A " passes and "123" does not. Both hex kinds turn letters to upper
    // case, and a DataBox keeps its line breaks where Text refuses them.
    const TypeCase cases[] = {
        {FieldKind::Digits, "0123", "0123"},   {FieldKind::Digits, "12a", nullptr},
        {FieldKind::Text, "a b", "a b"},       {FieldKind::Text, "a\nb", nullptr},
        {FieldKind::EditableList, "40", "40"}, {FieldKind::List, "2", "2"},
        {FieldKind::List, "9", nullptr},       {FieldKind::HexBox, "af", "AF"},
        {FieldKind::HexBox, "A ", "A "},       {FieldKind::HexBox, "1G", nullptr},
        {FieldKind::HexBox, "123", nullptr},   {FieldKind::DataBox, "0a 0b\n0c", "0A 0B\n0C"},
        {FieldKind::Check, "1", "1"},          {FieldKind::Check, "yes", nullptr},
    };
    for (const TypeCase& c : cases) {
        // The same items are given to every kind, so one row differs from the next by kind and
        // typed text alone.
        const FieldSpec field{1, c.kind, {"1", "2", "3"}, {}, {}};
        const TypedText typed = Type(field, c.typed);
        if (c.gives)
            EXPECT_EQ(typed.text, std::optional<std::string>(c.gives)) << c.typed;
        else
            EXPECT_FALSE(typed.text) << c.typed;
    }
}

// One name per control: within a page no two fields or buttons share an id, every field a
// button or reaction reads is in the table, and the initial texts are what the pages show.
TEST(TerminalPages, TablesAreConsistent) {
    for (const PageTable* table : {&Terminal1Table(), &Terminal2Table(), &RouterTable()}) {
        SCOPED_TRACE(std::string(table->name));
        // One set serves both fields and buttons of a page, so an id used once as a field and once
        // as a button is caught too. It starts empty for each page, because pages may reuse ids:
        // 1020 is a button on all three.
        std::set<int> ids;
        for (const FieldSpec& field : table->fields) {
            EXPECT_TRUE(ids.insert(field.id).second) << field.id;
            // A closed list refuses typed text outside its items, so an initial text that is not
            // an item could never be chosen again. Editable lists are exempt, as they take other
            // text.
            if (field.kind == FieldKind::List) {
                EXPECT_NE(std::find(field.items.begin(), field.items.end(), field.initial), field.items.end())
                    << field.id;
            }
        }
        for (const ButtonSpec& button : table->buttons) {
            EXPECT_TRUE(ids.insert(button.id).second) << button.id;
            // Exactly one of the two must hold: a button with both would never run its edit in
            // Play, and one with neither would call an empty function.
            EXPECT_NE(button.sends(), static_cast<bool>(button.edit)) << button.id;
            // The echo is the text shown for a sent command, so a sending button needs one and an
            // edit button must not carry one.
            EXPECT_EQ(button.sends(), !button.echo.empty()) << button.id;
        }
        // Pressing every button from the initial texts reads only tabled fields.
        for (const ButtonSpec& button : table->buttons) {
            // Each button starts from the initial texts, so its result doesn't depend on its place
            // in the table.
            PageState state(*table);
            // build is called directly and its result is dropped: a refusal is fine here, since
            // the press is made just to exercise the field reads and edits.
            if (button.sends())
                button.build(state);
            else
                button.edit(state);
            // An edit that names an id outside the table would have no control to land on.
            for (const FieldEdit& edit : state.TakeEdits())
                EXPECT_NE(table->FindField(edit.id), nullptr) << button.id << " edits " << edit.id;
        }
    }
    EXPECT_EQ(PageState(Terminal1Table()).Text(1061), "1");
    // 43200 is A8C0 hex, the same number as the bytes C0 A8 in the payload of the "configuration
    // with heartbeat" case, so changing this initial text would also touch that frame.
    EXPECT_EQ(PageState(Terminal2Table()).Text(1052), "43200");
    EXPECT_EQ(PageState(RouterTable()).Text(1077), "复位");
    EXPECT_EQ(PageState(RouterTable()).Text(1094), "00");
}

// The terminal pages' tables without widgets: typing into fields and pressing buttons gives
// the frames, texts and field changes the pages give (expected bytes as the pages' tests
// see them on the wire).
#include "protocol/HexBytes.h"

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

using Typed = std::vector<std::pair<std::string_view, std::string>>;

struct Press {
    Typed typed;
    std::string_view button;
};

// Types as the page's user does, then presses; the last press must send.
Outcome Play(const PageTable& table, PageState& state, const std::vector<Press>& presses) {
    Outcome last = Outcome::Refuse("nothing pressed");
    for (const Press& press : presses) {
        for (const auto& [id, text] : press.typed) {
            const FieldSpec* field = table.FindField(id);
            EXPECT_NE(field, nullptr) << id;
            const TypedText typed = Type(*field, text);
            EXPECT_TRUE(typed.text) << typed.refusal;
            TypeInto(table, state, id, typed.text.value_or(text));
        }
        const ButtonSpec& button = *table.FindButton(press.button);
        if (button.sends())
            last = PressSending(button, state);
        else
            button.edit(state);
    }
    return last;
}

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
    const FrameCase cases[] = {
        {"quick ID clamped",
         t1,
         {{{{"terminal1.quick-id", "2500"}, {"terminal1.quick-command", "3"}},
           "terminal1.quick-single-button"}},
         "06 00 03 01",
         "D0 07 03 00",
         "\r\n发送指令：单终端快捷令 命令：3",
         {{"terminal1.quick-id", "2000"}},
         {}},
        {"reserved ID 2020 kept",
         t1,
         {{{{"terminal1.quick-id", "2020"}, {"terminal1.quick-command", "3"}},
           "terminal1.quick-single-button"}},
         "06 00 03 01",
         "E4 07 03 00",
         "\r\n发送指令：单终端快捷令 命令：3",
         {{"terminal1.quick-id", "2020"}},
         {}},
        {"same category",
         t1,
         {{{{"terminal1.quick-category", "B"}, {"terminal1.quick-category-command", "4"}},
           "terminal1.quick-category-button"}},
         "06 00 03 02",
         "0B 00 04 00",
         "\r\n发送指令：同类别终端快捷令 命令：4",
         {},
         {}},
        {"single wake",
         t1,
         {{{}, "terminal1.single-wake-button"}},
         "06 00 03 14",
         "01 00 00 00",
         "\r\n发送指令：单终端唤醒令 命令：0",
         {},
         {}},
        {"wake stop",
         t1,
         {{{}, "terminal1.wake-stop-button"}},
         "02 00 03 08",
         "",
         "\r\n发送指令：终端唤醒停止 命令：",
         {},
         {}},
        {"wake all",
         t1,
         {{{{"terminal1.wake-all-command", "5"}}, "terminal1.wake-all-button"}},
         "04 00 03 15",
         "05 00",
         "\r\n发送指令：全部唤醒令 命令：5",
         {},
         {}},
        {"entries then multi-terminal quick",
         t1,
         {{{{"terminal1.quick-entry-command", "1"}, {"terminal1.quick-entry-id", "1"}},
           "terminal1.quick-write-button"},
          {{{"terminal1.quick-entry-id", "2"}}, "terminal1.quick-write-button"},
          {{}, "terminal1.quick-multi-button"}},
         "0A 00 03 04",
         "02 00 01 01 00 01 02 00",
         "\r\n发送指令：多终端快捷令 命令： 01 01 00  01 02 00 ",
         {{"terminal1.quick-data-box", " 01 01 00  01 02 00 "}, {"terminal1.quick-count", "0002"}},
         {}},
        {"U data from the editing area",
         t1,
         {{{{"terminal1.hex-box-5", "a"}, {"terminal1.hex-box-16", "FF"}}, "terminal1.write-u-button"},
          {{}, "terminal1.send-u-button"}},
         "16 00 06 0E",
         "01 00 01 00 00 00 00 00 0A 00 00 00 00 00 00 00 00 00 00 FF",
         "\r\n发送指令：发送下行U包 ",
         {{"terminal1.u-data", "0A 00 00 00 00 00 00 00 00 00 00 FF "}},
         201},
        {"open P clamps its ID",
         t1,
         {{{{"terminal1.p-id", "5000"}}, "terminal1.open-p-button"}},
         "06 00 06 0A",
         "D0 07 01 00",
         "\r\n发送指令：开启下行P包通道 ",
         {{"terminal1.p-id", "2000"}},
         {}},
        {"P pieces written twice, then cleared",
         t1,
         {{{{"terminal1.hex-box-1", "11"}}, "terminal1.write-p-button"},
          {{}, "terminal1.write-p-button"},
          {{}, "terminal1.clear-button"},
          {{{"terminal1.p-id", "5000"}}, "terminal1.open-p-button"},
          {{}, "terminal1.send-p-button"}},
         "26 00 06 10",
         "D0 07 02 00 11 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "11 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送P包 ",
         {{"terminal1.p-count", "0002"}, {"terminal1.hex-box-1", "00"}},
         {}},
        {"close P",
         t1,
         {{{{"terminal1.p-id", "5000"}}, "terminal1.close-p-button"}},
         "06 00 06 14",
         "D0 07 01 00",
         "\r\n发送指令：关闭下行P包通道 ",
         {{"terminal1.p-id", "2000"}},
         {}},
        {"second-level U packet advances its sequence",
         t2,
         {{{}, "terminal2.send-u-button"}},
         "16 00 06 0E",
         "01 00 01 00 01 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送U包 ",
         {{"terminal2.u-sequence", "2"}},
         201},
        {"sequence above 255 starts at 1",
         t2,
         {{{{"terminal2.u-id2", "5"}, {"terminal2.u-sequence", "255"}}, "terminal2.send-u-button"}},
         "16 00 06 0E",
         "01 00 01 00 05 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送U包 ",
         {{"terminal2.u-sequence", "1"}},
         201},
        {"category A sends no sequence",
         t2,
         {{{}, "terminal2.send-u-button"}, {{{"terminal2.u-category", "A"}}, "terminal2.send-u-button"}},
         "16 00 06 0E",
         "01 00 01 00 01 A0 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送U包 ",
         {{"terminal2.u-sequence", "0"}},
         201},
        {"configuration with heartbeat",
         t2,
         {{{{"terminal2.heartbeat-check", "1"}}, "terminal2.config-button"}},
         "16 00 06 0E",
         "01 00 01 00 01 01 00 00 10 00 00 00 00 C0 A8 00 00 00 00 00",
         "\r\n发送指令：发送配置令 ",
         {},
         {}},
        {"archive index clamped",
         t2,
         {{{{"terminal2.archive-index", "7"}}, "terminal2.archive-button"}},
         "16 00 06 0E",
         "01 00 01 00 01 0E 00 04 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送档案查询令 ",
         {{"terminal2.archive-index", "4"}},
         {}},
        {"router control type",
         rt,
         {{{{"router.control-type", "恢复出厂设置"}}, "router.control-button"}},
         "16 00 06 0E",
         "01 00 01 00 3F 0D 00 00 02 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送控制令 恢复出厂设置",
         {},
         {}},
        {"router activation clamps ID2",
         rt,
         {{{{"router.activation-id2", "40"}}, "router.activation-button"}},
         "16 00 06 0E",
         "01 00 01 00 3F 0F 00 20 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送激活令 40",
         {{"router.activation-id2", "32"}},
         401},
        {"router configuration",
         rt,
         {{{{"router.frequency-check", "1"},
            {"router.retransmission-check", "1"},
            {"router.frequency", "3"},
            {"router.retransmissions", "2"}},
           "router.config-button"}},
         "16 00 06 0E",
         "01 00 01 00 3F 01 00 00 09 03 00 00 02 00 00 00 00 00 00 00",
         "\r\n发送指令：发送配置令 ",
         {},
         {}},
        {"router quick",
         rt,
         {{{{"router.quick-id", "7"}}, "router.quick-single-button"}},
         "06 00 03 01",
         "07 00 01 00",
         "\r\n发送指令：单终終端快捷令 ",
         {},
         {}},
        {"router U packet",
         rt,
         {{{}, "router.send-u-button"}},
         "16 00 06 0E",
         "01 00 01 00 3F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "\r\n发送指令：发送U包 ",
         {},
         201},
        {"router opens P",
         rt,
         {{{}, "router.open-p-button"}},
         "06 00 06 0A",
         "01 00 01 00",
         "\r\n发送指令：启动下行P包通道 ",
         {},
         {}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageState state(c.table);
        const Outcome outcome = Play(c.table, state, c.presses);
        ASSERT_TRUE(outcome.send) << outcome.refusal;
        const varno::OutgoingCommand& command = outcome.send->command;
        EXPECT_EQ(varno::Bytes(command.header.begin(), command.header.end()), Hex(c.header));
        EXPECT_EQ(command.payload, Hex(c.payload));
        EXPECT_EQ(command.label, c.label);
        EXPECT_EQ(command.post.pendingKind, c.pending);
        for (const auto& [id, text] : c.after)
            EXPECT_EQ(state.Text(id), text) << "field " << id;
    }
}

struct RefusalCase {
    const char* name;
    const PageTable& table;
    std::vector<Press> presses;
    const char* refusal;
};

TEST(TerminalPages, RefusalsLeaveTheFieldsAlone) {
    const RefusalCase cases[] = {
        {"count 0",
         Terminal1Table(),
         {{{{"terminal1.wake-data-box", " 01 01 00 "}}, "terminal1.multi-wake-button"}},
         "客包数量有误！"},
        {"not hex",
         Terminal1Table(),
         {{{{"terminal1.wake-count", "0001"}, {"terminal1.wake-data-box", " 01 0x 00 "}},
           "terminal1.multi-wake-button"}},
         "异常字符，请更正！"},
        {"U data not hex",
         Terminal1Table(),
         {{{{"terminal1.u-data", "01 XY"}}, "terminal1.send-u-button"}},
         "异常字符，请更正！"},
        {"P data beyond its pieces",
         Terminal1Table(),
         {{{{"terminal1.p-count", "1"},
            {"terminal1.p-data", "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14"}},
           "terminal1.send-p-button"}},
         "输入长度20超出客包总数1*16!"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageState state(c.table);
        const Outcome outcome = Play(c.table, state, c.presses);
        EXPECT_FALSE(outcome.send);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_TRUE(state.TakeEdits().empty());
    }
}

TEST(TerminalPages, UCategoryAndId2ChoicesFollowTheSequenceMemory) {
    const PageTable& table = Terminal2Table();
    PageState state(table);
    ASSERT_TRUE(PressSending(*table.FindButton("terminal2.send-u-button"), state).send); // ID2 1 remembers 2
    state.TakeEdits();

    TypeInto(table, state, "terminal2.u-category", "A");
    EXPECT_FALSE(state.Enabled("terminal2.u-id2"));
    EXPECT_FALSE(state.Enabled("terminal2.u-sequence"));
    EXPECT_EQ(state.TakeEdits(),
              (std::vector<FieldEdit>{{FieldEdit::Kind::Disable, "terminal2.u-id2", {}},
                                      {FieldEdit::Kind::Disable, "terminal2.u-sequence", {}},
                                      {FieldEdit::Kind::Set, "terminal2.u-sequence", "0"}}));
    TypeInto(table, state, "terminal2.u-category", "0");
    EXPECT_TRUE(state.Enabled("terminal2.u-id2"));
    EXPECT_EQ(state.Text("terminal2.u-sequence"), "2");

    TypeInto(table, state, "terminal2.u-id2", "5");
    EXPECT_EQ(state.Text("terminal2.u-sequence"), "1");
    TypeInto(table, state, "terminal2.u-id2", "1");
    EXPECT_EQ(state.Text("terminal2.u-sequence"), "2");

    for (const auto& [category, id2] : {std::pair{"terminal2.config-category", "terminal2.config-id2"},
                                        std::pair{"terminal2.logout-category", "terminal2.logout-id2"}}) {
        TypeInto(table, state, category, "3");
        EXPECT_FALSE(state.Enabled(id2)) << id2;
        TypeInto(table, state, category, "0");
        EXPECT_TRUE(state.Enabled(id2)) << id2;
    }
    state.Reset();
    EXPECT_EQ(state.sequences().Entry(1), 1);
}

struct TypeCase {
    FieldKind kind;
    const char* typed;
    const char* gives; // nullptr: refused
};

TEST(TerminalPages, WhatEachKindOfFieldTakes) {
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
        const FieldSpec field{"terminal1.quick-command", c.kind, {"1", "2", "3"}, {}, {}};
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
        std::set<std::string_view> ids;
        for (const FieldSpec& field : table->fields) {
            EXPECT_TRUE(ids.insert(field.key).second) << field.key;
            if (field.kind == FieldKind::List) {
                EXPECT_NE(std::find(field.items.begin(), field.items.end(), field.initial), field.items.end())
                    << field.key;
            }
        }
        for (const ButtonSpec& button : table->buttons) {
            EXPECT_TRUE(ids.insert(button.key).second) << button.key;
            EXPECT_NE(button.sends(), static_cast<bool>(button.edit)) << button.key;
            EXPECT_EQ(button.sends(), !button.echo.empty()) << button.key;
        }
        // Pressing every button from the initial texts reads only tabled fields.
        for (const ButtonSpec& button : table->buttons) {
            PageState state(*table);
            if (button.sends())
                button.build(state);
            else
                button.edit(state);
            for (const FieldEdit& edit : state.TakeEdits())
                EXPECT_NE(table->FindField(edit.key), nullptr) << button.key << " edits " << edit.key;
        }
    }
    EXPECT_EQ(PageState(Terminal1Table()).Text("terminal1.countdown"), "1");
    EXPECT_EQ(PageState(Terminal2Table()).Text("terminal2.heartbeat"), "43200");
    EXPECT_EQ(PageState(RouterTable()).Text("router.control-type"), "复位");
    EXPECT_EQ(PageState(RouterTable()).Text("router.hex-box-16"), "00");
}

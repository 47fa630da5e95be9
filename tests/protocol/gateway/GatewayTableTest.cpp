// The gateway page as a page table: its buttons build what the command rows build from the
// fields as they stand, clamps go back into the fields, and typing follows the one set of
// input rules the terminal pages use.
#include "protocol/gateway/GatewayTable.h"
#include "protocol/gateway/GatewayCommands.h"
#include "protocol/page/FieldRules.h"

#include <gtest/gtest.h>

using namespace varno::gateway;
using varno::page::ButtonSpec;
using varno::page::FieldSpec;
using varno::page::PageState;

namespace {

FieldTexts TextsOf(const PageState& state) {
    FieldTexts texts;
    for (const FieldSpec& field : GatewayTable().fields)
        texts.insert_or_assign(std::string(field.key), varno::page::Utf8ToU32(state.Text(field.key)));
    return texts;
}

} // namespace

TEST(GatewayTable, EveryCommandButtonBuildsItsRowFromTheFields) {
    std::size_t sending = 0;
    for (const ButtonSpec& button : GatewayTable().buttons) {
        const CommandRow* row = FindCommandRow(button.key);
        EXPECT_EQ(button.sends(), row != nullptr) << button.key;
        EXPECT_FALSE(button.edit) << button.key;
        if (!row) {
            EXPECT_TRUE(GatewayTable().ServiceModeOnly(button.key)) << button.key;
            continue;
        }
        ++sending;
        PageState state(GatewayTable());
        const BuiltCommand expected = BuildCommand(*row, TextsOf(state));
        const varno::page::Outcome outcome = button.build(state);
        ASSERT_TRUE(outcome.send) << button.key;
        EXPECT_EQ(outcome.send->command.payload, expected.command.payload) << button.key;
        EXPECT_EQ(outcome.send->command.label, expected.command.label) << button.key;
        EXPECT_EQ(outcome.send->command.post.pendingKind, expected.command.post.pendingKind) << button.key;
        EXPECT_FALSE(outcome.send->awaitsBeforeTransmit) << button.key;
        EXPECT_EQ(button.reads, FieldsOf(*row)) << button.key;
        EXPECT_EQ(button.confirm, row->confirm) << button.key;
        for (std::string_view id : button.reads)
            EXPECT_NE(GatewayTable().FindField(id), nullptr) << button.key << " reads " << id;
    }
    EXPECT_EQ(sending, CommandRows().size());
}

TEST(GatewayTable, ClampIsWrittenBackIntoTheField) {
    PageState state(GatewayTable());
    state.Load("gateway.heartbeat-period", "999");
    const varno::page::Outcome outcome =
        varno::page::PressSending(*GatewayTable().FindButton("gateway.set-heartbeat-period"), state);
    ASSERT_TRUE(outcome.send);
    EXPECT_EQ(outcome.send->command.payload, (varno::Bytes{0x2C, 0x01}));
    EXPECT_EQ(state.Text("gateway.heartbeat-period"), "300");
}

struct TypingCase {
    std::string_view field;
    const char* typed;
    const char* gives; // nullptr: refused
};

TEST(GatewayTable, FieldsTakeWhatTheirBoxesTake) {
    const TypingCase cases[] = {
        {"gateway.time-box-1", "5f", "5F"},
        {"gateway.time-box-1", "G1", nullptr},
        {"gateway.time-box-1", "123", nullptr},
        {"gateway.time-box-1", "A ", "A "},
        {"gateway.heartbeat-period", "300", "300"},
        {"gateway.heartbeat-period", "3a", nullptr},
        {"gateway.power-level", "3", "3"},
        {"gateway.power-level", "8", "8"},
        {"gateway.power-level", "1\n2", nullptr},
        {"gateway.jump-with-terminals-target", "F2", "F2"},
        {"gateway.jump-with-terminals-target", "f1", "f1"},
    };
    for (const TypingCase& c : cases) {
        const varno::page::TypedText typed = varno::page::Type(*GatewayTable().FindField(c.field), c.typed);
        if (c.gives)
            EXPECT_EQ(typed.text, std::optional<std::string>(c.gives)) << c.field << " " << c.typed;
        else
            EXPECT_FALSE(typed.text) << c.field << " " << c.typed;
    }
}

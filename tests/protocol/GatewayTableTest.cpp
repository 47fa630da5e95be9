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

// Bridges the two text forms: the page state holds UTF-8, while BuildCommand takes UTF-32 texts
// keyed by field id. Reading all the fields lets one helper serve each button.
FieldTexts TextsOf(const PageState& state) {
    FieldTexts texts;
    for (const FieldSpec& field : GatewayTable().fields)
        texts[field.id] = varno::page::Utf8ToU32(state.Text(field.id));
    return texts;
}

} // namespace

// Ties the page to the command rows in both directions, so that neither can gain or lose a command
// alone.
TEST(GatewayTable, EveryCommandButtonBuildsItsRowFromTheFields) {
    std::size_t sending = 0;
    for (const ButtonSpec& button : GatewayTable().buttons) {
        const CommandRow* row = FindCommandRow(button.id);
        EXPECT_EQ(button.sends(), row != nullptr) << button.id;
        EXPECT_FALSE(button.edit) << button.id;
        // A button without a row sends nothing here and has to be limited to service mode; the
        // comparisons below need a row, so the loop moves on.
        if (!row) {
            EXPECT_TRUE(GatewayTable().ServiceModeOnly(button.id)) << button.id;
            continue;
        }
        ++sending;
        PageState state(GatewayTable());
        // Built from the same untouched start-up state that the button gets next, so a difference
        // can come only from the button.
        const BuiltCommand expected = BuildCommand(*row, TextsOf(state));
        const varno::page::Outcome outcome = button.build(state);
        ASSERT_TRUE(outcome.send) << button.id;
        EXPECT_EQ(outcome.send->command.payload, expected.command.payload) << button.id;
        EXPECT_EQ(outcome.send->command.label, expected.command.label) << button.id;
        EXPECT_EQ(outcome.send->command.post.pendingKind, expected.command.post.pendingKind) << button.id;
        EXPECT_FALSE(outcome.send->awaitsBeforeTransmit) << button.id;
        // Order counts here as well, since FieldsOf lists the fields in payload order.
        EXPECT_EQ(button.reads, FieldsOf(*row)) << button.id;
        EXPECT_EQ(button.confirm, row->confirm) << button.id;
        for (int id : button.reads)
            EXPECT_NE(GatewayTable().FindField(id), nullptr) << button.id << " reads " << id;
    }
    // A row that no button sends would leave this count short.
    EXPECT_EQ(sending, CommandRows().size());
}

// Presses the button through PressSending, because the corrected text must land in the state as
// well as in the command: 999 is lowered to 300, which is 0x012C and goes out as 2C 01.
TEST(GatewayTable, ClampIsWrittenBackIntoTheField) {
    PageState state(GatewayTable());
    state.Load(1143, "999");
    const varno::page::Outcome outcome = varno::page::PressSending(*GatewayTable().FindButton(1012), state);
    ASSERT_TRUE(outcome.send);
    EXPECT_EQ(outcome.send->command.payload, (varno::Bytes{0x2C, 0x01}));
    EXPECT_EQ(state.Text(1143), "300");
}

struct TypingCase {
    int field;
    const char* typed;
    const char* gives; // nullptr: refused
};

// Hex fields turn letters to upper case and refuse a third character, yet accept a blank. Field
// 1143 takes digits only. Field 1052 keeps f1 in lower case, which the command then does not treat
// as F1.
TEST(GatewayTable, FieldsTakeWhatTheirBoxesTake) {
    const TypingCase cases[] = {
        {1104, "5f", "5F"},      {1104, "G1", nullptr}, {1104, "123", nullptr}, {1104, "A ", "A "},
        {1143, "300", "300"},    {1143, "3a", nullptr}, {1058, "3", "3"},       {1058, "8", "8"},
        {1058, "1\n2", nullptr}, {1052, "F2", "F2"},    {1052, "f1", "f1"},
    };
    for (const TypingCase& c : cases) {
        const varno::page::TypedText typed = varno::page::Type(*GatewayTable().FindField(c.field), c.typed);
        // A refusal is an empty optional, not an empty text, so the two outcomes need separate
        // checks.
        if (c.gives)
            EXPECT_EQ(typed.text, std::optional<std::string>(c.gives)) << c.field << " " << c.typed;
        else
            EXPECT_FALSE(typed.text) << c.field << " " << c.typed;
    }
}

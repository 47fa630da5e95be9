#pragma once

#include "protocol/page/PageTable.h"

#include <string>

// How a script names the pages' buttons and fields: as the window shows them.
namespace varno::page {

// A field's label without its colon ("功率等级：" -> "功率等级"); empty when it has none.
std::string FieldName(const FieldSpec& field);
// The button's caption, or "label/caption" where the caption repeats on its page.
std::string ButtonName(const PageTable& table, const ButtonSpec& button);
// What scripts called the button before they used captions: its echo label's command
// name ("\r\n发送指令：单终端快捷令 命令：" -> "单终端快捷令"), else its caption.
std::string OlderButtonName(const ButtonSpec& button);

// Whether a script can press the button: it sends or edits and is shown outside service mode.
bool Offered(const PageTable& table, const ButtonSpec& button);
// What the field takes, in words ("digits", "one of 0-15", ...).
std::string TakesText(const FieldSpec& field);

// A button by its number, its name as on screen or its older name; or why there is none.
struct ButtonLookup {
    const ButtonSpec* button = nullptr;
    std::string error;
};
ButtonLookup FindButton(const PageTable& table, const std::string& name);

// A field for a press of BUTTON, by its number or by its label among the fields the button
// reads; or why it cannot be given to that press.
struct FieldLookup {
    std::string_view key;
    std::string error;
};
FieldLookup FindField(const PageTable& table, const ButtonSpec& button, const std::string& idOrLabel);

// The press step that gives what pressing BUTTON with the page's fields as they stand in
// STATE does: the fields it reads by name (or number), each as typed (quoted where needed).
std::string PressStep(const PageTable& table, const ButtonSpec& button, const PageState& state);

// Every button of the page a script can press, with the fields each reads (label, number,
// what it takes, its initial text): the text of `varno-run --buttons`.
std::string ButtonListing(const PageTable& table);

} // namespace varno::page

#pragma once

#include "protocol/terminal/PageTable.h"

#include <string>

// How a script names the pages' buttons and fields: as the window shows them.
namespace varno::runner {

// A field's label without its colon ("功率等级：" -> "功率等级"); empty when it has none.
std::string FieldName(const terminal::FieldSpec& field);
// The button's caption, or "label/caption" where the caption repeats on its page.
std::string ButtonName(const terminal::PageTable& table, const terminal::ButtonSpec& button);
// What scripts called the button before they used captions: its echo label's command
// name ("\r\n发送指令：单终端快捷令 命令：" -> "单终端快捷令"), else its caption.
std::string OlderButtonName(const terminal::ButtonSpec& button);

// A button by its id, its name as on screen or its older name; or why there is none.
struct ButtonLookup {
    const terminal::ButtonSpec* button = nullptr;
    std::string error;
};
ButtonLookup FindButton(const terminal::PageTable& table, const std::string& name);

// A field for a press of BUTTON, by its id or by its label among the fields the button
// reads; or why it cannot be given to that press.
struct FieldLookup {
    int id = 0;
    std::string error;
};
FieldLookup FindField(const terminal::PageTable& table, const terminal::ButtonSpec& button,
                      const std::string& idOrLabel);

// Every button of the page a script can press, with the fields each reads (label, id,
// what it takes, its initial text): the text of `varno-run --buttons`.
std::string ButtonListing(const terminal::PageTable& table);

} // namespace varno::runner

#pragma once

#include "protocol/terminal/PageTable.h"

#include <optional>
#include <string>
#include <vector>

namespace varno::runner {

// A terminal page (terminal1, terminal2, router) as the runner types into it: its fields
// start at the page's initial texts and keep what was typed, what buttons wrote into them
// and the second-level page's sequence memory, like the page does.
class TerminalPage {
public:
    explicit TerminalPage(const terminal::PageTable& table) : m_table(table), m_state(table) {}

    // Every terminal page, and one by its runner name; nothing when unknown.
    static std::vector<const terminal::PageTable*> Tables();
    static const terminal::PageTable* FindTable(const std::string& name);

    // A button by its id, its readable name or its caption (when no other button of the
    // page has that caption); nothing when unknown.
    static std::optional<int> FindButton(const terminal::PageTable& table, const std::string& idOrName);
    // The readable name: the echo label's command name ("\r\n发送指令：单终端快捷令 命令："
    // -> "单终端快捷令"); buttons that send nothing are named by their caption.
    static std::string AliasOf(const terminal::ButtonSpec& button);
    // The caption, when it names the button too.
    static std::optional<std::string> CaptionAlias(const terminal::PageTable& table,
                                                   const terminal::ButtonSpec& button);

    const terminal::PageTable& table() const { return m_table; }
    const terminal::PageState& state() const { return m_state; }

    // Types TEXT into the field as the page's user would (a list's choice runs its
    // reaction), or says why the page does not take it.
    std::optional<std::string> Type(int field, const std::string& text);

    // Presses an editing button: its changes are made to the fields.
    void Edit(int button);
    // Builds a sending button's command; rewrites (clamps, the U sequence) go back into
    // the fields when it is sent.
    terminal::Outcome Build(int button);

private:
    const terminal::PageTable& m_table;
    terminal::PageState m_state;
};

} // namespace varno::runner

/*
 * Works a terminal page for a script: finds pages and buttons by name, types into fields and
 * presses buttons. Type, Edit and Build act on the same m_state, so their order matters: what was
 * entered earlier can decide whether a field takes text later.
 */
#include "TerminalPage.h"

#include "protocol/terminal/RouterPage.h"
#include "protocol/terminal/Terminal1Page.h"
#include "protocol/terminal/Terminal2Page.h"

#include <algorithm>
#include <charconv>

namespace varno::runner {

std::vector<const terminal::PageTable*> TerminalPage::Tables() {
    return {&terminal::Terminal1Table(), &terminal::Terminal2Table(), &terminal::RouterTable()};
}

const terminal::PageTable* TerminalPage::FindTable(const std::string& name) {
    for (const terminal::PageTable* table : Tables())
        if (table->name == name)
            return table;
    return nullptr;
}

// With an echo, the alias is the first word after the full-width colon: "Log：Read all" gives Read.
// That colon is several bytes long in UTF-8, so its whole size is skipped.
std::string TerminalPage::AliasOf(const terminal::ButtonSpec& button) {
    if (button.echo.empty())
        return std::string(button.alias.empty() ? button.caption : button.alias);
    std::string_view text = button.echo;
    constexpr std::string_view kColon = "：";
    if (const auto at = text.find(kColon); at != std::string_view::npos)
        text.remove_prefix(at + kColon.size());
    return std::string(text.substr(0, text.find(' ')));
}

// A caption shared by two buttons would be ambiguous, and one equal to the alias adds nothing, so
// both give nullopt.
std::optional<std::string> TerminalPage::CaptionAlias(const terminal::PageTable& table,
                                                      const terminal::ButtonSpec& button) {
    const auto sameCaption =
        std::count_if(table.buttons.begin(), table.buttons.end(),
                      [&](const terminal::ButtonSpec& b) { return b.caption == button.caption; });
    if (sameCaption != 1 || AliasOf(button) == button.caption)
        return std::nullopt;
    return std::string(button.caption);
}

std::optional<int> TerminalPage::FindButton(const terminal::PageTable& table, const std::string& idOrName) {
    int id = 0;
    const auto [end, error] = std::from_chars(idOrName.data(), idOrName.data() + idOrName.size(), id);
    // Text counts as an id only when it is a number to its last character: 12 is looked up as an
    // id and never as a name, 12a only as a name.
    if (error == std::errc{} && end == idOrName.data() + idOrName.size())
        return table.FindButton(id) ? std::optional<int>(id) : std::nullopt;
    for (const terminal::ButtonSpec& button : table.buttons)
        if (AliasOf(button) == idOrName || CaptionAlias(table, button) == idOrName)
            return button.id;
    return std::nullopt;
}

// Returns the reason for a refusal, or nullopt when the text went in. The checks come before
// TypeInto, so refused text does not reach the page state.
std::optional<std::string> TerminalPage::Type(int field, const std::string& text) {
    const std::string page(m_table.name);
    const terminal::FieldSpec* known = m_table.FindField(field);
    if (!known)
        return "the " + page + " page has no field " + std::to_string(field);
    if (m_table.ServiceModeOnly(field))
        return "field " + std::to_string(field) + " is shown in service mode only";
    if (!m_state.Enabled(field))
        return "field " + std::to_string(field) + " is disabled by the category chosen before";
    const terminal::TypedText typed = terminal::Type(*known, text);
    if (!typed.text)
        return typed.refusal;
    terminal::TypeInto(m_table, m_state, field, *typed.text);
    m_state.TakeEdits();
    return std::nullopt;
}

// The button must be an id that FindButton returned for this table, as the lookup result is
// dereferenced directly; Build needs the same.
void TerminalPage::Edit(int button) {
    m_table.FindButton(button)->edit(m_state);
    m_state.TakeEdits();
}

terminal::Outcome TerminalPage::Build(int button) {
    terminal::Outcome outcome = terminal::PressSending(*m_table.FindButton(button), m_state);
    m_state.TakeEdits();
    return outcome;
}

} // namespace varno::runner

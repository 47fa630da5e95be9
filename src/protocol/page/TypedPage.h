#pragma once

#include "protocol/page/PageTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varno::page {

// One of the window's command pages as a script or the control API types into it: its fields start at the
// page's initial texts and keep what was typed, what buttons wrote into them and the
// second-level page's sequence memory, like the page does.
class TypedPage {
public:
    explicit TypedPage(const PageTable& table) : m_table(table), m_state(table) {}

    const PageTable& table() const { return m_table; }
    const PageState& state() const { return m_state; }

    // Types TEXT into the field as the page's user would (a list's choice runs its
    // reaction), or says why the page does not take it.
    std::optional<std::string> Type(std::string_view field, const std::string& text);
    // Presses an editing button: its changes are made to the fields.
    void Edit(std::string_view button);
    // Builds a sending button's command; rewrites (clamps, the U sequence) go back into
    // the fields.
    Outcome Build(std::string_view button);
    // True on the gateway page when the time boxes hold the access code: 设定 then opens
    // service mode instead of sending.
    bool HoldsAccessCode() const;

private:
    const PageTable& m_table;
    PageState m_state;
};

// Types TEXT into FIELD as the page's user would (a list's choice runs its reaction), or says
// why the page does not take it.
std::optional<std::string> TypeField(const PageTable& table, PageState& state, std::string_view field,
                                     const std::string& text);

} // namespace varno::page

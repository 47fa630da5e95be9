/*
 * Works one page without a window: typing into fields, pressing buttons and building what a button
 * sends, all on the same page state. Each of these changes ends by taking the state's edits, whose
 * result is not used here. A button must exist in the page's table, as the lookup is used without
 * a check.
 */
#include "Page.h"

#include "protocol/gateway/AccessCode.h"
#include "protocol/gateway/GatewayControlKeys.h"
#include "protocol/gateway/GatewayTable.h"
#include "protocol/page/ControlNumbers.h"
#include "protocol/page/FieldRules.h"

#include <cstdlib>

namespace varno::runner {

namespace {

// The window reads the same variable once at start-up.
gateway::AccessCode AccessCodeInUse() {
    // An unset or unparsable variable gives way to the default code. It is read again on each
    // call.
    if (const char* setting = std::getenv("VARNO_SERVICE_CODE"))
        if (const auto code = gateway::ParseAccessCode(page::Utf8ToU32(setting)))
            return *code;
    return gateway::DefaultAccessCode();
}

} // namespace

// Returns nothing on success, else the reason; after a refusal nothing has been typed into the
// page.
std::optional<std::string> Page::Type(std::string_view field, const std::string& text) {
    const std::string number = std::to_string(page::NumberOf(field));
    const page::FieldSpec* known = m_table.FindField(field);
    if (!known)
        return "the " + std::string(m_table.name) + " page has no field " + number;
    if (m_table.ServiceModeOnly(field))
        return "field " + number + " is shown in service mode only";
    if (!m_state.Enabled(field))
        return "field " + number + " is disabled by the category chosen before";
    const page::TypedText typed = page::Type(*known, text);
    if (!typed.text)
        return typed.refusal;
    page::TypeInto(m_table, m_state, field, *typed.text);
    m_state.TakeEdits();
    return std::nullopt;
}

void Page::Edit(std::string_view button) {
    m_table.FindButton(button)->edit(m_state);
    m_state.TakeEdits();
}

page::Outcome Page::Build(std::string_view button) {
    page::Outcome outcome = page::PressSending(*m_table.FindButton(button), m_state);
    m_state.TakeEdits();
    return outcome;
}

bool Page::HoldsAccessCode() const {
    // Compares addresses: only for the gateway table itself are the time boxes read as a code.
    if (&m_table != &gateway::GatewayTable())
        return false;
    gateway::AccessCode typed;
    for (std::size_t i = 0; i < typed.size(); ++i)
        typed[i] = page::Utf8ToU32(m_state.Text(gateway::keys::kTimeBoxes[i]));
    return gateway::MatchesAccessCode(AccessCodeInUse(), typed);
}

} // namespace varno::runner

#include "protocol/page/TypedPage.h"

#include "protocol/gateway/AccessCode.h"
#include "protocol/gateway/GatewayControlKeys.h"
#include "protocol/gateway/GatewayTable.h"
#include "protocol/page/ControlNumbers.h"
#include "protocol/page/FieldRules.h"

#include <cstdlib>

namespace varno::page {

namespace {

// The window reads the same variable once at start-up.
gateway::AccessCode AccessCodeInUse() {
    if (const char* setting = std::getenv("VARNO_SERVICE_CODE"))
        if (const auto code = gateway::ParseAccessCode(Utf8ToU32(setting)))
            return *code;
    return gateway::DefaultAccessCode();
}

} // namespace

std::optional<std::string> TypeField(const PageTable& table, PageState& state, std::string_view field,
                                     const std::string& text) {
    const std::string number = std::to_string(NumberOf(field));
    const FieldSpec* known = table.FindField(field);
    if (!known)
        return "the " + std::string(table.name) + " page has no field " + number;
    if (table.ServiceModeOnly(field))
        return "field " + number + " is shown in service mode only";
    if (!state.Enabled(field))
        return "field " + number + " is disabled by the category chosen before";
    const TypedText typed = page::Type(*known, text);
    if (!typed.text)
        return typed.refusal;
    TypeInto(table, state, field, *typed.text);
    state.TakeEdits();
    return std::nullopt;
}

std::optional<std::string> TypedPage::Type(std::string_view field, const std::string& text) {
    return TypeField(m_table, m_state, field, text);
}

void TypedPage::Edit(std::string_view button) {
    m_table.FindButton(button)->edit(m_state);
    m_state.TakeEdits();
}

Outcome TypedPage::Build(std::string_view button) {
    Outcome outcome = PressSending(*m_table.FindButton(button), m_state);
    m_state.TakeEdits();
    return outcome;
}

bool TypedPage::HoldsAccessCode() const {
    if (&m_table != &gateway::GatewayTable())
        return false;
    gateway::AccessCode typed;
    for (std::size_t i = 0; i < typed.size(); ++i)
        typed[i] = Utf8ToU32(m_state.Text(gateway::keys::kTimeBoxes[i]));
    return gateway::MatchesAccessCode(AccessCodeInUse(), typed);
}

} // namespace varno::page

#include "session/send/PagePresses.h"

#include "protocol/CommandPages.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/page/ScriptNames.h"
#include "protocol/page/TypedPage.h"
#include "session/send/PageCommands.h"

namespace vp = varno::page;
using Status = vp::PressResult::Status;

PagePresses::PagePresses(PageCommands& session) : m_session(session) {
    for (const vp::PageTable* table : varno::CommandPages())
        m_states.emplace(std::string(table->name), vp::PageState(*table));
}

std::optional<PagePresses::Pressed> PagePresses::Find(const vp::PressRequest& request) {
    const vp::PageTable* table = varno::FindCommandPage(request.page);
    if (!table)
        return std::nullopt;
    const vp::ButtonSpec* button = table->FindButton(request.button);
    if (!button)
        return std::nullopt;
    vp::PageState& state = m_states.find(request.page)->second;
    for (const vp::Field& field : request.fields)
        state.Load(field.key, field.text);
    return Pressed{table, button, &state};
}

vp::PressResult PagePresses::Press(const vp::PressRequest& request) {
    m_awaitingConfirm.reset();
    const std::optional<Pressed> pressed = Find(request);
    if (!pressed)
        return {};
    vp::PageState& state = *pressed->state;
    if (!pressed->button->sends()) {
        m_session.NoteSent(vp::PressStep(*pressed->table, *pressed->button, state));
        pressed->button->edit(state);
        return {Status::Edited, state.TakeEdits()};
    }
    if (!m_session.Admit(SendRequest::Gate::Check))
        return {Status::NotAdmitted};
    if (pressed->button->confirm != varno::Confirm::AfterBuild)
        return SendBuilt(*pressed);
    // Built on a copy: the page changes only once the operator said yes.
    vp::PageState trial = state;
    vp::PressResult result = Build(*pressed, trial);
    if (result.status == Status::Refused)
        return result;
    m_awaitingConfirm = pressed;
    result.status = Status::NeedsConfirm;
    return result;
}

vp::PressResult PagePresses::ConfirmPress() {
    if (!m_awaitingConfirm)
        return {};
    const Pressed pressed = *m_awaitingConfirm;
    m_awaitingConfirm.reset();
    return SendBuilt(pressed);
}

vp::PressResult PagePresses::Build(const Pressed& pressed, vp::PageState& state) {
    const vp::Outcome outcome = vp::PressSending(*pressed.button, state);
    vp::PressResult result{Status::Refused, state.TakeEdits()};
    if (!outcome.send) {
        result.refusal = outcome.refusal;
        return result;
    }
    const Outgoing out = Outgoing::Page(*outcome.send);
    result.status = Status::Sent;
    result.frame = m_session.PreviewBytes(out);
    result.echo = out.label;
    return result;
}

vp::PressResult PagePresses::SendBuilt(const Pressed& pressed) {
    vp::PageState& state = *pressed.state;
    const std::string step = vp::PressStep(*pressed.table, *pressed.button, state);
    const vp::Outcome outcome = vp::PressSending(*pressed.button, state);
    vp::PressResult result{Status::Refused, state.TakeEdits()};
    if (!outcome.send) {
        result.refusal = outcome.refusal;
        return result;
    }
    m_session.NoteSent(step);
    const Outgoing out = Outgoing::Page(*outcome.send);
    result.frame = m_session.PreviewBytes(out);
    result.echo = out.label;
    result.status = m_session.Dispatch(out) ? Status::Sent : Status::NotSent;
    return result;
}

std::string PagePresses::Preview(const vp::PressRequest& request) {
    const vp::PageTable* table = varno::FindCommandPage(request.page);
    const vp::ButtonSpec* button = table ? table->FindButton(request.button) : nullptr;
    if (!button || !button->sends())
        return {};
    vp::PageState trial = m_states.find(request.page)->second;
    for (const vp::Field& field : request.fields)
        trial.Load(field.key, field.text);
    const vp::Outcome outcome = vp::PressSending(*button, trial);
    if (!outcome.send)
        return outcome.refusal;
    return varno::BytesToHexText(m_session.PreviewBytes(Outgoing::Page(*outcome.send)));
}

std::vector<vp::FieldEdit> PagePresses::Choose(const vp::PressRequest& request, std::string_view field) {
    const vp::PageTable* table = varno::FindCommandPage(request.page);
    const vp::ChoiceReaction* reaction = table ? table->FindReaction(field) : nullptr;
    if (!reaction)
        return {};
    vp::PageState& state = m_states.find(request.page)->second;
    for (const vp::Field& typed : request.fields)
        state.Load(typed.key, typed.text);
    reaction->react(state);
    return state.TakeEdits();
}

void PagePresses::Reset(std::string_view page) {
    if (const auto found = m_states.find(page); found != m_states.end())
        found->second.Reset();
}

std::optional<std::string> PagePresses::Type(std::string_view page, std::string_view field,
                                             const std::string& text) {
    const vp::PageTable* table = varno::FindCommandPage(page);
    if (!table)
        return "no page \"" + std::string(page) + "\"";
    return vp::TypeField(*table, m_states.find(page)->second, field, text);
}

const vp::PageState* PagePresses::State(std::string_view page) const {
    const auto found = m_states.find(page);
    return found == m_states.end() ? nullptr : &found->second;
}

#pragma once

#include "protocol/page/PageTable.h"
#include "protocol/page/Press.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

class PageCommands;

// The command pages' model, kept by the engine: each page's field texts, disabled fields and
// sequence memory. A press is one call: the view's texts are loaded, the button built, checked
// and sent, and what the view must show comes back; views never build.
class PagePresses {
public:
    explicit PagePresses(PageCommands& session);

    varno::page::PressResult Press(const varno::page::PressRequest& request);
    // Sends the press that asked for confirmation, as it was built then; nothing when none waits.
    varno::page::PressResult ConfirmPress();
    // The bytes the button would put on the line now, or its refusal; the page stays as it is.
    std::string Preview(const varno::page::PressRequest& request);
    // A list's choice: the other fields it changes.
    std::vector<varno::page::FieldEdit> Choose(const varno::page::PressRequest& request,
                                               std::string_view field);
    // The page back to its initial texts and sequence memory.
    void Reset(std::string_view page);
    // Types into the page's field as its user would (a script, the control API); why not, when not.
    std::optional<std::string> Type(std::string_view page, std::string_view field, const std::string& text);
    const varno::page::PageState* State(std::string_view page) const;

private:
    struct Pressed {
        const varno::page::PageTable* table = nullptr;
        const varno::page::ButtonSpec* button = nullptr;
        varno::page::PageState* state = nullptr;
    };
    std::optional<Pressed> Find(const varno::page::PressRequest& request);
    varno::page::PressResult Build(const Pressed& pressed, varno::page::PageState& state);
    varno::page::PressResult SendBuilt(const Pressed& pressed);

    PageCommands& m_session;
    std::map<std::string, varno::page::PageState, std::less<>> m_states;
    std::optional<Pressed> m_awaitingConfirm;
};

#include "client/apply/EngineParts.h"

#include "client/Commands.h"
#include "session/clone/CloneController.h"

namespace varno::client {

page::PressResult Apply(EngineParts& engine, const Press& command) {
    return engine.presses.Press(command.request);
}

page::PressResult Apply(EngineParts& engine, const ConfirmPress&) {
    return engine.presses.ConfirmPress();
}

std::string Apply(EngineParts& engine, const PreviewPress& command) {
    return engine.presses.Preview(command.request);
}

std::vector<page::FieldEdit> Apply(EngineParts& engine, const ChooseItem& command) {
    return engine.presses.Choose(command.request, command.field);
}

void Apply(EngineParts& engine, const ResetPage& command) {
    engine.presses.Reset(command.page);
}

std::optional<page::PageState> Apply(EngineParts& engine, const GetPageState& command) {
    const page::PageState* state = engine.presses.State(command.page);
    return state ? std::optional<page::PageState>(*state) : std::nullopt;
}

void Apply(EngineParts& engine, const EnterServiceMode&) {
    engine.session.EnterServiceMode();
}

void Apply(EngineParts& engine, const StartCloneRead&) {
    engine.session.StartCloneRead();
}

void Apply(EngineParts& engine, const OpenCloneSource& command) {
    engine.session.OpenCloneSource(command.path);
}

void Apply(EngineParts& engine, const StartCloneWrite&) {
    engine.session.StartCloneWrite();
}

void Apply(EngineParts& engine, const AnswerCloneQuestion& command) {
    engine.session.cloneController().AnswerShortSource(command.write);
}

} // namespace varno::client

#include "client/SessionCommands.h"
#include "client/apply/EngineParts.h"

namespace varno::client {

void Apply(EngineParts& engine, const SetCommandBarRowCount& command) {
    engine.commandBar.SetRowCount(command.count);
}

void Apply(EngineParts& engine, const SetCommandBarRow& command) {
    engine.commandBar.SetRow(command.index, command.entry);
}

CommandBarPress Apply(EngineParts& engine, const SendCommandBarRow& command) {
    return engine.commandBar.SendRow(command.index);
}

CommandBarPreview Apply(EngineParts& engine, const PreviewCommandBarRow& command) {
    return engine.commandBar.PreviewRow(command.index);
}

commandbar::RowBuild Apply(EngineParts& engine, const BuildCommandBarRow& command) {
    return engine.commandBar.BuildForSend(command.row);
}

void Apply(EngineParts& engine, const CountCommandBarRowSent& command) {
    engine.commandBar.CountRowSent(command.row);
}

bool Apply(EngineParts& engine, const ClickTimedBox& command) {
    return engine.commandBar.ClickTimedBox(command.index, command.checked);
}

void Apply(EngineParts& engine, const AnswerTimedPrompts&) {
    engine.commandBar.TimedPromptsClosed();
}

std::optional<int> Apply(EngineParts& engine, const GetTimedPeriod&) {
    return engine.commandBar.timedPeriodMs();
}

bool Apply(EngineParts& engine, const SetAutoReconnect& command) {
    return engine.reconnect.SetEnabled(command.on);
}

SerialReconnect::Dropped Apply(EngineParts& engine, const DropSerialDevice& command) {
    return engine.reconnect.Drop(command.device);
}

SerialReconnect::Looked Apply(EngineParts& engine, const LookForAwaitedDevice&) {
    return engine.reconnect.Look();
}

} // namespace varno::client

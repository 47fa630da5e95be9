#include "client/apply/EngineParts.h"

#include "client/Commands.h"

namespace varno::client {

void Apply(EngineParts& engine, const AppendLine& command) {
    engine.transcript.Append(command.text, command.kind);
}

DailyLog::SaveResult Apply(EngineParts& engine, const SaveLog&) {
    return engine.transcript.Save();
}

DailyLog::SaveResult Apply(EngineParts& engine, const SaveLogInto& command) {
    return engine.transcript.SaveInto(command.folder);
}

DailyLog::SaveResult Apply(EngineParts& engine, const SaveUnwrittenLog&) {
    return engine.transcript.SaveUnwrittenToFallback();
}

LogState Apply(EngineParts& engine, const GetLogState&) {
    return {engine.transcript.failing(), engine.transcript.backlog()};
}

void Apply(EngineParts& engine, const SetTimePrefix& command) {
    engine.transcript.SetTimePrefix(command.on);
}

void Apply(EngineParts& engine, const ClearScrollback&) {
    engine.transcript.ClearScrollback();
}

} // namespace varno::client

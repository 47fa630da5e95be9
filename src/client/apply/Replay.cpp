#include "client/ReplayCommands.h"
#include "client/apply/EngineParts.h"

namespace varno::client {

Outcome Apply(EngineParts& engine, const OpenRecord& command) {
    QString reason;
    const bool ok = engine.replay.Open(command.path, &reason);
    return {ok, reason};
}

void Apply(EngineParts& engine, const CloseRecord&) {
    engine.replay.Close();
}

void Apply(EngineParts& engine, const PlayRecord&) {
    engine.replay.Play();
}

void Apply(EngineParts& engine, const PauseRecord&) {
    engine.replay.Pause();
}

void Apply(EngineParts& engine, const SetReplaySpeed& command) {
    engine.replay.SetSpeed(command.speed);
}

bool Apply(EngineParts& engine, const StepRecord&) {
    return engine.replay.Step();
}

Outcome Apply(EngineParts& engine, const SeekRecord& command) {
    QString reason;
    const bool ok = engine.replay.SeekTo(command.fraction, &reason);
    return {ok, reason};
}

void Apply(EngineParts& engine, const CancelReplayRead&) {
    engine.replay.Cancel();
}

ReplayState Apply(EngineParts& engine, const GetReplayState&) {
    return engine.replay.state();
}

} // namespace varno::client

#include "client/apply/EngineParts.h"

#include "client/Commands.h"

namespace varno::client {

void Apply(EngineParts& engine, const ClearRecords&) {
    engine.session.ClearRecords();
}

void Apply(EngineParts& engine, const ClearCounters&) {
    engine.session.ClearCounters();
}

void Apply(EngineParts& engine, const SetRosterSilence& command) {
    engine.session.terminalRoster().Write(
        [&](overview::TerminalRoster& roster) { roster.SetSilenceMs(std::int64_t{command.seconds} * 1000); });
}

void Apply(EngineParts& engine, const ClearRoster&) {
    engine.session.terminalRoster().Write([](overview::TerminalRoster& roster) {
        const std::int64_t silence = roster.silenceMs();
        roster = overview::TerminalRoster{};
        roster.SetSilenceMs(silence);
    });
}

Outcome Apply(EngineParts& engine, const StartCapture& command) {
    Outcome outcome;
    outcome.ok = engine.session.StartCapture(command.path, &outcome.reason);
    return outcome;
}

CaptureStopped Apply(EngineParts& engine, const StopCapture&) {
    if (!engine.session.capturing())
        return {};
    const qint64 frames = engine.session.StopCapture();
    return {true, frames, engine.session.capturePath()};
}

QString Apply(EngineParts& engine, const GetCapturePath&) {
    return engine.session.capturePath();
}

void Apply(EngineParts& engine, const StartScriptRecording&) {
    engine.recorder.Start();
}

void Apply(EngineParts& engine, const StopScriptRecording&) {
    engine.recorder.Stop();
}

QString Apply(EngineParts& engine, const GetRecordedScript& command) {
    return engine.recorder.Script(command.options);
}

} // namespace varno::client

#pragma once

#include "client/Commands.h"
#include "session/replay/RecordPlayer.h"
#include "session/replay/ReplayState.h"

#include <QString>

// Replaying a record (a capture or a day's file) into the console: the commands as values.
// While a record is open no link can be opened and nothing is sent; its progress comes back as
// ReplayChanged events.
namespace varno::client {

// Paused at its first item; refused while a link is up or when the file cannot be read.
struct OpenRecord {
    using Result = Outcome;
    QString path;
};
// The live console comes back: links can be opened again.
struct CloseRecord {
    using Result = void;
};
struct PlayRecord {
    using Result = void;
};
struct PauseRecord {
    using Result = void;
};
struct SetReplaySpeed {
    using Result = void;
    RecordPlayer::Speed speed = RecordPlayer::Speed::Recorded;
};
// One item, paused; false at the end.
struct StepRecord {
    using Result = bool;
};
// To a place in the file (0..1): forward it reads on at top speed, back it starts again.
struct SeekRecord {
    using Result = Outcome;
    double fraction = 0;
};
// Stops reading at top speed where it got to.
struct CancelReplayRead {
    using Result = void;
};
struct GetReplayState {
    using Result = ReplayState;
};

void Apply(EngineParts& engine, const CloseRecord& command);
Outcome Apply(EngineParts& engine, const OpenRecord& command);
void Apply(EngineParts& engine, const PlayRecord& command);
void Apply(EngineParts& engine, const PauseRecord& command);
void Apply(EngineParts& engine, const SetReplaySpeed& command);
bool Apply(EngineParts& engine, const StepRecord& command);
Outcome Apply(EngineParts& engine, const SeekRecord& command);
void Apply(EngineParts& engine, const CancelReplayRead& command);
ReplayState Apply(EngineParts& engine, const GetReplayState& command);

} // namespace varno::client

#pragma once

#include "session/ConsoleSession.h"
#include "session/recording/ScriptRecorder.h"
#include "session/send/PagePresses.h"
#include "session/transcript/Transcript.h"

namespace varno::client {

// What the client's commands work on, made, used and ended on the engine's thread.
class EngineParts {
public:
    EngineParts(ConsoleSession& session, Transcript& transcript)
        : session(session), transcript(transcript), presses(session), recorder(session) {}

    ConsoleSession& session;
    Transcript& transcript;
    PagePresses presses;
    ScriptRecorder recorder;
};

} // namespace varno::client

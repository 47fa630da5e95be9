#pragma once

#include "session/ConsoleSession.h"
#include "session/link/SerialReconnect.h"
#include "session/recording/ScriptRecorder.h"
#include "session/replay/ReplayDesk.h"
#include "session/send/CommandBarSender.h"
#include "session/send/PagePresses.h"
#include "session/transcript/Transcript.h"

namespace varno::client {

// What the client's commands work on, made, used and ended on the engine's thread.
class EngineParts {
public:
    EngineParts(ConsoleSession& session, Transcript& transcript, CommandBarSender::HoldPrompts holdPrompts)
        : session(session), transcript(transcript), presses(session), recorder(session),
          replay(session, transcript), commandBar(session, std::move(holdPrompts)), reconnect(session) {}

    ConsoleSession& session;
    Transcript& transcript;
    PagePresses presses;
    ScriptRecorder recorder;
    ReplayDesk replay;
    CommandBarSender commandBar;
    SerialReconnect reconnect;
};

} // namespace varno::client

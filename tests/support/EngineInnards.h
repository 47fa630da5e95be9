#pragma once

#include "app/MainWindow.h"
#include "session/ConsoleSession.h"
#include "session/Engine.h"

// The engine's objects beneath a window, for tests and benchmarks that check them (the window
// itself reaches the engine through its front door only). Called into on the engine's thread:
// EngineOf(window).Run or Get.
inline Engine& EngineOf(MainWindow& window) {
    return window.client().engine();
}

inline ConsoleSession& SessionOf(MainWindow& window) {
    return EngineOf(window).session();
}

// The whole send of one command through the engine's pipeline, as a page's press made it
// before the front door; true when the frame left.
inline bool SendThroughEngine(MainWindow& window, const varno::OutgoingCommand& command) {
    return EngineOf(window).Send(SendRequest::Of(command));
}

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

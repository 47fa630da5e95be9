#pragma once

#include <QCoreApplication>

// Timers and event loops want an application object; the GoogleTest binaries have none of
// their own.
inline bool EnsureApplication() {
    static int argc = 1;
    static char name[] = "session_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    return true;
}

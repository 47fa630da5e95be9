#pragma once

#include "platform/Waitable.h"

namespace varno::platform {

// Requests from outside to end or to report, seen by a poll loop or a socket notifier instead
// of inside a handler: each request leaves one byte, its signal's number, on the waitable.
// Stop: SIGINT, SIGTERM and SIGHUP on Linux; Ctrl+C, Ctrl+Break, closing the console window,
// WM_CLOSE and the end of the session on Windows. Report: SIGUSR1 on Linux; Windows has none.
class SignalWatch {
public:
    enum class Kind { Stop, Report };
    explicit SignalWatch(Kind kind);
    // The signals get their default handling back.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // kNoWaitable when the system refused the pipe or socket.
    Waitable waitable() const { return m_read; }
    // Takes every byte waiting; the number of the last signal, 0 when none was waiting.
    int Take();

private:
    Kind m_kind;
    Waitable m_read = kNoWaitable;
    Waitable m_write = kNoWaitable;
};

// "SIGTERM", "SIGHUP", "Ctrl-C" (SIGINT and anything else).
const char* SignalName(int number);

} // namespace varno::platform

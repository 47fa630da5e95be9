/*
 * Lets SIGINT and SIGTERM wake a poll loop through a pipe that the handler writes one byte into.
 */
#include "StopSignal.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace varno::sim {

namespace {

int g_stopWrite = -1;

void OnStop(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_stopWrite, &byte, 1);
}

} // namespace

int InstallStopSignal() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    // Set before the handlers are installed, since OnStop writes to it.
    g_stopWrite = fds[1];
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return fds[0];
}

} // namespace varno::sim

/*
 * Turns signals into bytes on a pipe: the handler finds the write end by the signal's number and
 * sends that number, and the caller polls the read end.
 */
#include "StopSignal.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace varno::common {

namespace {

int g_writeEnds[NSIG]; // per signal: the pipe its handler writes to

void OnSignal(int number) {
    const auto byte = static_cast<char>(number);
    // The pipe does not block, so when it is full the byte is dropped and the handler still
    // returns.
    [[maybe_unused]] const auto written = ::write(g_writeEnds[number], &byte, 1);
}

} // namespace

int InstallSignalPipe(std::initializer_list<int> numbers) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int number : numbers) {
        // Stored before the handler is set; a signal arriving in between would otherwise be
        // written to descriptor 0.
        g_writeEnds[number] = fds[1];
        sigaction(number, &action, nullptr);
    }
    return fds[0];
}

int InstallStopSignal() {
    return InstallSignalPipe({SIGINT, SIGTERM, SIGHUP});
}

} // namespace varno::common

#include "StopSignal.h"

#include "SimLog.h"

#include "sim/FaultOptions.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace varno::sim {

namespace {

enum class Signal { None, Report, Stop };

int g_signalWrite = -1;

void OnSignal(int number) {
    const char byte = number == SIGUSR1 ? 'r' : 's';
    [[maybe_unused]] const auto written = ::write(g_signalWrite, &byte, 1);
}

// A stop outweighs reports.
Signal TakeSignal(int fd) {
    Signal signal = Signal::None;
    char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(fd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            signal = bytes[i] == 's' ? Signal::Stop : std::max(signal, Signal::Report);
    }
    return signal;
}

} // namespace

int InstallStopSignal() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    g_signalWrite = fds[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGINT, SIGTERM, SIGUSR1})
        sigaction(number, &action, nullptr);
    return fds[0];
}

bool KeepRunning(int fd, const FaultCounts& counts) {
    const Signal signal = TakeSignal(fd);
    if (signal == Signal::Report)
        LogNote(DescribeFaultCounts(counts));
    return signal != Signal::Stop;
}

} // namespace varno::sim

#include "ReportSignal.h"

#include "SimLog.h"

#include "sim/FaultOptions.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace varno::sim {

namespace {

int g_reportWrite = -1;

void OnReport(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_reportWrite, &byte, 1);
}

} // namespace

int InstallReportSignal() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    g_reportWrite = fds[1];
    struct sigaction action {};
    action.sa_handler = OnReport;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    return fds[0];
}

void ReportFaultCounts(int fd, const FaultCounts& counts) {
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    LogNote(DescribeFaultCounts(counts));
}

} // namespace varno::sim

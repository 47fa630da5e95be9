#include "ReportSignal.h"

#include "SimLog.h"
#include "StopSignal.h"

#include "sim/FaultOptions.h"

#include <csignal>
#include <unistd.h>

namespace varno::sim {

int InstallReportSignal() {
    return common::InstallSignalPipe({SIGUSR1});
}

void ReportFaultCounts(int fd, const FaultCounts& counts) {
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    LogNote(DescribeFaultCounts(counts));
}

} // namespace varno::sim

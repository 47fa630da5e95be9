#pragma once

namespace varno::sim {

struct FaultCounts;

// SIGUSR1 makes this descriptor readable, so a poll loop can print the fault counts.
int InstallReportSignal();

// Once the descriptor is readable: takes what the signal left and prints the counts.
void ReportFaultCounts(int fd, const FaultCounts& counts);

} // namespace varno::sim

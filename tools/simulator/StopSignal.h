#pragma once

namespace varno::sim {

struct FaultCounts;

// SIGINT and SIGTERM (stop) and SIGUSR1 (report) make this descriptor readable, so a poll
// loop can end cleanly or print the fault counts.
int InstallStopSignal();

// Once the descriptor is readable: prints the counts on a report; false on a stop.
bool KeepRunning(int fd, const FaultCounts& counts);

} // namespace varno::sim

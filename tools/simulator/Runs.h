#pragma once

#include "Simulator.h"

#include "platform/StopSignal.h"

namespace varno::sim {

// Requests from outside: to stop, and (SIGUSR1) to print the counts.
struct SignalFds {
    platform::SignalWatch& stop;
    platform::SignalWatch& report;
};

// Each runs until a stop signal arrives; returns the process exit code. The serial run needs
// Linux's pseudo-terminals; elsewhere it says so and fails.
int RunUdp(const SimOptions& options, Simulator& simulator, SignalFds signalFds);
int RunSerial(Simulator& simulator, SignalFds signalFds);

} // namespace varno::sim

#pragma once

#include "Simulator.h"

namespace varno::sim {

// Descriptors the signals make readable: SIGINT and SIGTERM stop, SIGUSR1 asks for the counts.
struct SignalFds {
    int stop;
    int report;
};

// Each runs until a stop signal arrives; returns the process exit code.
int RunUdp(const SimOptions& options, Simulator& simulator, SignalFds signalFds);
int RunSerial(Simulator& simulator, SignalFds signalFds);

} // namespace varno::sim

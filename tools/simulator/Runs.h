#pragma once

#include "Simulator.h"

namespace varno::sim {

// Each runs until SIGINT or SIGTERM arrives on `stopFd`; returns the process exit code.
int RunUdp(const SimOptions& options, Simulator& simulator, int stopFd);
int RunSerial(Simulator& simulator, int stopFd);

} // namespace varno::sim

#include "Runs.h"

#include <cstdio>

namespace varno::sim {

// The serial mode makes a pseudo-terminal, which only Linux has here.
int RunSerial(Simulator&, SignalFds) {
    std::fputs("varno-gateway-sim: --serial needs Linux (a pseudo-terminal); use UDP here\n", stderr);
    return 2;
}

} // namespace varno::sim

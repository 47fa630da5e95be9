#pragma once

namespace varno::sim {

// SIGINT, SIGTERM and SIGHUP make this descriptor readable, so a poll loop can end cleanly;
// each writes one byte, its signal's number.
int InstallStopSignal();

} // namespace varno::sim

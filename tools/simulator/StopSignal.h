#pragma once

namespace varno::sim {

// SIGINT and SIGTERM make this descriptor readable, so a poll loop can end cleanly.
int InstallStopSignal();

} // namespace varno::sim

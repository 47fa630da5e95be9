#pragma once

#include <initializer_list>

namespace varno::sim {

// The signals `numbers` make the returned descriptor readable, so a poll loop can react to them
// outside the handler; -1 when no pipe could be made.
int InstallSignalPipe(std::initializer_list<int> numbers);

// SIGINT and SIGTERM make this descriptor readable, so a poll loop can end cleanly.
int InstallStopSignal();

} // namespace varno::sim

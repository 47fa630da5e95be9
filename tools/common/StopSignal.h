#pragma once

#include <initializer_list>

namespace varno::common {

// The signals `numbers` make the returned descriptor readable, so a poll loop can react to them
// outside the handler; each writes one byte, its signal's number. -1 when no pipe could be made.
int InstallSignalPipe(std::initializer_list<int> numbers);

// SIGINT, SIGTERM and SIGHUP make this descriptor readable, so a poll loop can end cleanly.
int InstallStopSignal();

} // namespace varno::common

#pragma once

#include <cstdint>
#include <initializer_list>

namespace varno::platform {

// What poll(), WSAPoll() and QSocketNotifier watch: a descriptor on Linux, a socket on Windows.
using Waitable = std::intptr_t;
inline constexpr Waitable kNoWaitable = -1;

// Waits until one of `watched` is readable or timeoutMs passes (-1: no limit). Returns a mask
// with bit i set when watched[i] is readable (0 on time-out; interrupted waits count as such);
// -1 when the wait failed for good.
int WaitReadable(std::initializer_list<Waitable> watched, int timeoutMs);

} // namespace varno::platform

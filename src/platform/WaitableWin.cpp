/*
 * Waits in select() for several sockets and turns the set it leaves into a mask in argument order.
 */
#include "platform/Waitable.h"

#include <winsock2.h>

namespace varno::platform {

int WaitReadable(std::initializer_list<Waitable> watched, int timeoutMs) {
    fd_set readable;
    FD_ZERO(&readable);
    for (const Waitable w : watched)
        FD_SET(static_cast<SOCKET>(w), &readable);
    // 2500 ms splits into 2 s and 500000 µs; a negative time-out passes null instead.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (select(0, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &limit) == SOCKET_ERROR)
        return -1;
    int ready = 0;
    int i = 0;
    for (const Waitable w : watched) {
        if (FD_ISSET(static_cast<SOCKET>(w), &readable))
            ready |= 1 << i;
        ++i;
    }
    return ready;
}

} // namespace varno::platform

/*
 * Waits in poll() for several descriptors and turns the results into a mask in argument order.
 */
#include "platform/Waitable.h"

#include <poll.h>

#include <cerrno>
#include <vector>

namespace varno::platform {

int WaitReadable(std::initializer_list<Waitable> watched, int timeoutMs) {
    std::vector<pollfd> fds;
    for (const Waitable w : watched)
        fds.push_back(pollfd{static_cast<int>(w), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0)
        return errno == EINTR ? 0 : -1;
    // With the first and third of three readable, 1 | 4 gives 5.
    int ready = 0;
    for (std::size_t i = 0; i < fds.size(); ++i)
        if (fds[i].revents & POLLIN)
            ready |= 1 << i;
    return ready;
}

} // namespace varno::platform

#pragma once

#include <ctime>

namespace varno::platform {

// The broken-down local time, safe to call from any thread.
inline std::tm LocalTime(std::time_t seconds) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return local;
}

} // namespace varno::platform

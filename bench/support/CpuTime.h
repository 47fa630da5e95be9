#pragma once
// CPU seconds (user + system) used so far by the whole process or by the calling thread.
#include <sys/resource.h>

namespace bench {

inline double CpuSecondsOf(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double ProcessCpuSeconds() {
    return CpuSecondsOf(RUSAGE_SELF);
}

inline double ThreadCpuSeconds() {
    return CpuSecondsOf(RUSAGE_THREAD);
}

} // namespace bench

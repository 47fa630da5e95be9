#pragma once

#include <cstdint>
#include <deque>

// Stops an automatic reply that fires more often than a limit a second: a rule meeting its own
// echo, or a terminal flooding, must not turn the console into a flood of its own.
namespace varno::automation {

class FloodGuard {
public:
    explicit FloodGuard(int perSecond) : m_limit(perSecond < 1 ? 1 : perSecond) {}

    // Whether one more firing at nowMs stays within the limit of the last second. Once it does
    // not, the guard has tripped and stays so until Reset.
    bool Admit(std::int64_t nowMs);
    bool tripped() const { return m_tripped; }
    void Reset();

private:
    int m_limit;
    bool m_tripped = false;
    std::deque<std::int64_t> m_firings; // within the last second, at most m_limit
};

} // namespace varno::automation

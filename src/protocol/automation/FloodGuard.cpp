#include "protocol/automation/FloodGuard.h"

namespace varno::automation {

bool FloodGuard::Admit(std::int64_t nowMs) {
    if (m_tripped)
        return false;
    while (!m_firings.empty() && m_firings.front() <= nowMs - 1000)
        m_firings.pop_front();
    if (static_cast<int>(m_firings.size()) >= m_limit) {
        m_tripped = true;
        return false;
    }
    m_firings.push_back(nowMs);
    return true;
}

void FloodGuard::Reset() {
    m_tripped = false;
    m_firings.clear();
}

} // namespace varno::automation

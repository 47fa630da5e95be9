#include "protocol/serial/ReconnectPolicy.h"

namespace varno::serial {

bool ReconnectPolicy::SetEnabled(bool on) {
    m_enabled = on;
    if (on || m_awaited.empty())
        return false;
    m_awaited.clear();
    return true;
}

bool ReconnectPolicy::Vanished(const std::string& device) {
    if (!m_enabled || device.empty())
        return false;
    m_awaited = device;
    return true;
}

ReconnectPolicy::Step ReconnectPolicy::Poll(bool linkUp, bool devicePresent) {
    if (m_awaited.empty())
        return Step::Idle;
    if (linkUp) {
        m_awaited.clear();
        return Step::GiveUp;
    }
    return devicePresent ? Step::Open : Step::Wait;
}

} // namespace varno::serial

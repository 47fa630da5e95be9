#pragma once

#include <string>

namespace varno::serial {

// 自动重连: a device that went away while its port was open is opened again once it is back,
// unless another link is in use by then.
class ReconnectPolicy {
public:
    enum class Step {
        Idle,   // nothing is awaited
        Wait,   // the device is still away
        GiveUp, // another link is in use: the waiting ends
        Open,   // the device is back: open it
    };

    // Unticking ends the waiting; true when it did.
    bool SetEnabled(bool on);
    // The open port's device went away; true when waiting for it starts.
    bool Vanished(const std::string& device);
    // A look while waiting: whether a link is up now and whether the device is there.
    Step Poll(bool linkUp, bool devicePresent);
    // The Open step succeeded: the device is no longer awaited.
    void Reopened() { m_awaited.clear(); }

    bool enabled() const { return m_enabled; }
    bool waiting() const { return !m_awaited.empty(); }
    // The device waited for; empty when none.
    const std::string& awaited() const { return m_awaited; }

private:
    bool m_enabled = false;
    std::string m_awaited;
};

} // namespace varno::serial

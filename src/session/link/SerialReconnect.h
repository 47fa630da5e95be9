#pragma once

#include "protocol/serial/ReconnectPolicy.h"

#include <QString>

class ConsoleSession;

// 自动重连 applied to the session, on the engine's thread: the serial link let go when its
// device vanished, and the device opened again once it is back.
class SerialReconnect {
public:
    struct Dropped {
        bool wasUp = false;   // a serial link was up and is now down
        bool waiting = false; // its device is awaited
    };
    struct Looked {
        varno::serial::ReconnectPolicy::Step step = varno::serial::ReconnectPolicy::Step::Idle;
        QString reopened; // the device opened again, for the Open step that succeeded
    };

    explicit SerialReconnect(ConsoleSession& session) : m_session(session) {}

    // The device of the open port went away.
    Dropped Drop(const QString& device);
    // True when unticking ended the waiting.
    bool SetEnabled(bool on) { return m_policy.SetEnabled(on); }
    // One look while waiting; a failed opening is tried again at the next look, without a box.
    Looked Look();
    QString awaited() const { return QString::fromStdString(m_policy.awaited()); }

private:
    ConsoleSession& m_session;
    varno::serial::ReconnectPolicy m_policy;
};

#include "session/link/SerialReconnect.h"

#include "session/ConsoleSession.h"
#include "session/link/SerialLink.h"

using Step = varno::serial::ReconnectPolicy::Step;

SerialReconnect::Dropped SerialReconnect::Drop(const QString& device) {
    if (!m_session.DropSerial())
        return {};
    return {true, m_policy.Vanished(device.toStdString())};
}

SerialReconnect::Looked SerialReconnect::Look() {
    if (!m_policy.waiting())
        return {};
    const QString device = awaited();
    const bool present = SerialLink::DeviceExists(device) || SerialLink::ListedPorts().contains(device);
    const Step step = m_policy.Poll(m_session.connected(), present);
    if (step != Step::Open)
        return {step, {}};
    QString ignored;
    if (!m_session.OpenSerial(device, &ignored))
        return {Step::Wait, {}};
    m_policy.Reopened();
    return {Step::Open, device};
}

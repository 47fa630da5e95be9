#include "session/send/SendGate.h"

SendGate::SendGate(QObject* parent) : QObject(parent) {
    m_spacingTimer.setSingleShot(true);
    m_spacingTimer.setInterval(kSpacingMs);
    connect(&m_spacingTimer, &QTimer::timeout, this, [this] { m_spacing = false; });
    m_response.setSingleShot(true);
    m_response.setInterval(kResponseMs);
    connect(&m_response, &QTimer::timeout, this, [this] {
        m_pendingKind = 0;
        emit responseTimedOut();
    });
}

SendGate::Verdict SendGate::TryPass() {
    if (m_spacing)
        return Verdict::Spacing;
    if (m_busy)
        return Verdict::Busy;
    m_spacing = true;
    m_spacingTimer.start();
    return Verdict::Allowed;
}

// Copied, not shared, so no buffer is let go on two threads.
QString SendGate::busyMessage() const {
    const std::lock_guard<std::mutex> locker(m_busyMessageLock);
    return QString(m_busyMessage.constData(), m_busyMessage.size());
}

void SendGate::SetBusyMessage(const QString& text) {
    const QString copy(text.constData(), text.size());
    const std::lock_guard<std::mutex> locker(m_busyMessageLock);
    m_busyMessage = copy;
}

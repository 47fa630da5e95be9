#pragma once

#include "protocol/transactions/AnswerPairing.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <mutex>

// Spacing between sends, the busy state of long gateway procedures, and the answer
// the last command awaits.
class SendGate : public QObject {
    Q_OBJECT
public:
    enum class Verdict { Allowed, Spacing, Busy };

    explicit SendGate(QObject* parent = nullptr);

    // Opens the gate for one send (and starts the 180 ms spacing) or says why not.
    Verdict TryPass();

    bool spacing() const { return m_spacing; }
    // The busy state may be read from any thread (the window's status bar).
    bool busy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    QString busyMessage() const;
    void SetBusyMessage(const QString& text);

    int pendingKind() const { return m_pendingKind; }
    void SetPendingKind(int kind) { m_pendingKind = kind; }

    void RestartResponseTimer() { m_response.start(); }
    void StopResponseTimer() { m_response.stop(); }
    bool responseTimerActive() const { return m_response.isActive(); }

    static constexpr int kSpacingMs = 180;
    static constexpr int kResponseMs = varno::transactions::kResponseTimerLimitMs;

signals:
    // The awaited answer did not come in time.
    void responseTimedOut();

private:
    bool m_spacing = false;
    std::atomic<bool> m_busy = false;
    mutable std::mutex m_busyMessageLock;
    QString m_busyMessage;
    int m_pendingKind = 0;
    QTimer m_spacingTimer;
    QTimer m_response;
};

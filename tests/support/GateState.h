#pragma once

#include "app/MainWindow.h"
#include "session/send/SendGate.h"

#include <QString>

// What the window's send gate holds, read at one moment on the engine's thread, where the
// gate lives; the names are the gate's own.
class GateState {
public:
    static GateState Of(MainWindow& window) {
        const SendGate& gate = window.sendGate();
        return window.engine().Get([&] {
            GateState state;
            state.m_spacing = gate.spacing();
            state.m_busy = gate.busy();
            state.m_busyMessage = gate.busyMessage();
            state.m_pendingKind = gate.pendingKind();
            state.m_responseTimerActive = gate.responseTimerActive();
            return state;
        });
    }

    bool spacing() const { return m_spacing; }
    bool busy() const { return m_busy; }
    const QString& busyMessage() const { return m_busyMessage; }
    int pendingKind() const { return m_pendingKind; }
    bool responseTimerActive() const { return m_responseTimerActive; }

private:
    bool m_spacing = false;
    bool m_busy = false;
    QString m_busyMessage;
    int m_pendingKind = 0;
    bool m_responseTimerActive = false;
};

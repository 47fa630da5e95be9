#pragma once

#include "app/MainWindow.h"
#include "session/send/SendGate.h"

#include <QString>

// What the window's send gate holds, read at one moment on the engine's thread, where the
// gate lives; the names are the gate's own.
struct GateState {
    static GateState Of(MainWindow& window) {
        const SendGate& gate = window.sendGate();
        return window.engine().Get([&] {
            return GateState{gate.spacing(), gate.busy(), gate.busyMessage(), gate.pendingKind(),
                             gate.responseTimerActive()};
        });
    }

    bool spacing() const { return m_spacing; }
    bool busy() const { return m_busy; }
    const QString& busyMessage() const { return m_busyMessage; }
    int pendingKind() const { return m_pendingKind; }
    bool responseTimerActive() const { return m_responseTimerActive; }

    bool m_spacing = false;
    bool m_busy = false;
    QString m_busyMessage;
    int m_pendingKind = 0;
    bool m_responseTimerActive = false;
};

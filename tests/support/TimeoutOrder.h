#pragma once

#include "session/send/SendGate.h"

#include <QString>
#include <QStringList>
#include <QTimer>

// The order in which the gate's response timeout and a marker of the test's come. The marker
// is a precise timer, never early; the gate's is coarse, at most 5 % early. A marker due
// before the earliest moment the timeout may come therefore fires first, however late a
// loaded machine runs the loop, and one due after its latest fires last.
class TimeoutOrder {
public:
    explicit TimeoutOrder(SendGate& gate) : m_gate(gate) {
        m_marker.setSingleShot(true);
        m_marker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&gate, &SendGate::responseTimedOut, &m_marker,
                         [this] { m_events << QStringLiteral("timed out"); });
        QObject::connect(&m_marker, &QTimer::timeout, &m_marker, [this] {
            m_events << QStringLiteral("marker, awaiting %1").arg(m_gate.pendingKind());
        });
    }
    TimeoutOrder(const TimeoutOrder&) = delete;
    TimeoutOrder& operator=(const TimeoutOrder&) = delete;

    // Forgets what came so far and sets the marker msFromNow on.
    void StartMarker(int msFromNow) {
        m_events.clear();
        m_marker.start(msFromNow);
    }
    // "timed out" and "marker, awaiting <the gate's pending kind then>", as they came.
    const QStringList& events() const { return m_events; }

private:
    SendGate& m_gate;
    QTimer m_marker;
    QStringList m_events;
};

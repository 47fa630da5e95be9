#pragma once

#include "session/Engine.h"
#include "session/send/SendGate.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

// The order in which the gate's response timeout and a marker of the test's come. The marker
// is a precise timer, never early; the gate's is coarse, at most 5 % early. A marker due
// before the earliest moment the timeout may come therefore fires first, however late a
// loaded machine runs the loop, and one due after its latest fires last. Both run in the
// engine's loop, where the gate lives, so the order is that loop's.
class TimeoutOrder {
public:
    TimeoutOrder(Engine& engine, SendGate& gate) : m_engine(engine), m_gate(gate) {
        m_engine.Run([this] {
            m_marker = std::make_unique<QTimer>();
            m_marker->setSingleShot(true);
            m_marker->setTimerType(Qt::PreciseTimer);
            QObject::connect(&m_gate, &SendGate::responseTimedOut, m_marker.get(),
                             [this] { m_events << QStringLiteral("timed out"); });
            QObject::connect(m_marker.get(), &QTimer::timeout, m_marker.get(), [this] {
                m_events << QStringLiteral("marker, awaiting %1").arg(m_gate.pendingKind());
            });
        });
    }
    ~TimeoutOrder() {
        m_engine.Run([this] { m_marker.reset(); });
    }
    TimeoutOrder(const TimeoutOrder&) = delete;
    TimeoutOrder& operator=(const TimeoutOrder&) = delete;

    // Forgets what came so far and sets the marker msFromNow on.
    void StartMarker(int msFromNow) {
        m_engine.Run([this, msFromNow] {
            m_events.clear();
            m_marker->start(msFromNow);
        });
    }
    // "timed out" and "marker, awaiting <the gate's pending kind then>", as they came.
    QStringList events() const {
        return m_engine.Get([this] { return m_events; });
    }

private:
    Engine& m_engine;
    SendGate& m_gate;
    // Made, run and ended on the engine's thread; the events are kept there too.
    std::unique_ptr<QTimer> m_marker;
    QStringList m_events;
};

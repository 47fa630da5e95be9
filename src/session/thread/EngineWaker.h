#pragma once

#include "session/thread/EngineThread.h"

#include <QObject>

namespace varno {

// Carries the wake into the thread's loop. Called by name, so the call's record is made and
// read inside Qt; the jobs themselves pass under the thread's lock.
class EngineWaker : public QObject {
    Q_OBJECT
public:
    explicit EngineWaker(EngineThread& thread) : m_thread(thread) {}
    Q_INVOKABLE void Drain() { m_thread.Drain(); }

private:
    EngineThread& m_thread;
};

} // namespace varno

#pragma once

#include <QTimer>

namespace varno::runner {

class RecordClock;

// The running step's wait, poll or deadline. Against a gateway it is a plain timer; against a
// record its time is the record's: the clock plays the record on until the time is up, then
// the timer fires at once.
class StepTimer : public QTimer {
public:
    using QTimer::QTimer;

    void SetClock(RecordClock* clock) { m_clock = clock; }
    void start(int ms);
    void stop();
    // The record reached the end of the wait.
    void Expire() { QTimer::start(0); }

private:
    RecordClock* m_clock = nullptr;
};

} // namespace varno::runner

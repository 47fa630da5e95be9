#pragma once
// A thread that spins for as long as it lives, so the window runs with one core taken, as it
// does beside a build or a second busy program.
#include <atomic>
#include <thread>

namespace bench {

class BusyCore {
public:
    BusyCore()
        : m_thread([this] {
              unsigned long long turns = 0;
              while (!m_stop.load(std::memory_order_relaxed))
                  ++turns;
              m_turns = turns;
          }) {}
    ~BusyCore() {
        m_stop = true;
        m_thread.join();
    }
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

private:
    std::atomic<bool> m_stop{false};
    volatile unsigned long long m_turns = 0; // keeps the loop from being optimised away
    std::thread m_thread;
};

} // namespace bench

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class QEventLoop;
class QObject;

namespace varno {

// A thread with an event loop of its own, for objects that must never wait on the window:
// timers, sockets and serial ports made there are served there. Work crosses by Post and
// Run, through the standard library's locks, which the race checker sees; Qt only carries
// the wake.
class EngineThread {
public:
    // name: as the system shows the thread (15 characters at most).
    explicit EngineThread(const char* name);
    // Runs what was posted, stops the loop and joins the thread.
    ~EngineThread();
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    // Runs job on the thread after everything posted before it.
    void Post(std::function<void()> job);
    // Posts job and waits until it has run; called on the thread itself, runs it at once.
    void Run(const std::function<void()>& job);
    bool onThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    friend class EngineWaker;
    void Loop(const char* name);
    // On the thread: every job posted so far, in order.
    void Drain();

    std::mutex m_lock;
    std::condition_variable m_started;
    std::deque<std::function<void()>> m_jobs;
    bool m_wakePosted = false;
    QObject* m_waker = nullptr; // lives on the thread; set once it runs
    QEventLoop* m_loop = nullptr;
    std::thread m_thread;
};

} // namespace varno

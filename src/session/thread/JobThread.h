#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace varno {

// Runs jobs one after another, in the order given, on a thread of its own. Hand-overs go
// through the standard library's locks, which the race checker sees (Qt's are not built
// for it here).
class JobThread {
public:
    // name: as the system shows the thread (15 characters at most).
    explicit JobThread(const char* name);
    // Runs the jobs already given, then stops.
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    void Post(std::function<void()> job);
    // Posts job and waits until it has run.
    void Run(const std::function<void()>& job);

private:
    void Loop();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace varno

#include "session/thread/JobThread.h"

#include "session/thread/PostAndWait.h"

#include <pthread.h>

namespace varno {

JobThread::JobThread(const char* name) : m_thread([this] { Loop(); }) {
    pthread_setname_np(m_thread.native_handle(), name);
}

JobThread::~JobThread() {
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void JobThread::Post(std::function<void()> job) {
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void JobThread::Run(const std::function<void()>& job) {
    PostAndWait([this](std::function<void()> wrapped) { Post(std::move(wrapped)); }, job);
}

void JobThread::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> locker(m_lock);
            m_wake.wait(locker, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace varno

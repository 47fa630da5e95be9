#include "session/thread/EngineThread.h"

#include "session/thread/EngineWaker.h"
#include "session/thread/PostAndWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

#include <pthread.h>

namespace varno {

EngineThread::EngineThread(const char* name) : m_thread([this, name] { Loop(name); }) {
    std::unique_lock<std::mutex> locker(m_lock);
    m_started.wait(locker, [this] { return m_waker != nullptr; });
}

EngineThread::~EngineThread() {
    Post([this] { m_loop->quit(); });
    m_thread.join();
}

void EngineThread::Loop(const char* name) {
    pthread_setname_np(pthread_self(), name);
    QEventLoop loop;
    EngineWaker waker(*this);
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_loop = &loop;
        m_waker = &waker;
    }
    m_started.notify_all();
    loop.exec();
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_waker = nullptr;
    }
    Drain();
    // Objects deleted later on this thread go before it ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EngineThread::Post(std::function<void()> job) {
    // The wake is posted under the lock: the waker cannot go while it is being reached.
    const std::lock_guard<std::mutex> locker(m_lock);
    m_jobs.push_back(std::move(job));
    if (m_wakePosted || !m_waker)
        return;
    m_wakePosted = true;
    QMetaObject::invokeMethod(m_waker, "Drain", Qt::QueuedConnection);
}

void EngineThread::Run(const std::function<void()>& job) {
    if (onThread()) {
        job();
        return;
    }
    PostAndWait([this](std::function<void()> wrapped) { Post(std::move(wrapped)); }, job);
}

void EngineThread::Drain() {
    std::deque<std::function<void()>> jobs;
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        jobs.swap(m_jobs);
        m_wakePosted = false;
    }
    for (const std::function<void()>& job : jobs)
        job();
}

} // namespace varno

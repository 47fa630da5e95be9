#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace varno {

// Hands job to post, which runs it on another thread, and waits there until it has run.
// The wait goes through the standard library's locks, which the race checker sees.
template <class Post> void PostAndWait(Post&& post, const std::function<void()>& job) {
    std::mutex doneLock;
    std::condition_variable doneWake;
    bool done = false;
    post([&] {
        job();
        const std::lock_guard<std::mutex> locker(doneLock);
        done = true;
        doneWake.notify_one();
    });
    std::unique_lock<std::mutex> locker(doneLock);
    doneWake.wait(locker, [&] { return done; });
}

} // namespace varno

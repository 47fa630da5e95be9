// The engine's thread: work posted from elsewhere runs there in order, objects made there are
// served by its own loop while the poster waits on something else, and nothing posted is lost
// when it stops.
#include "session/thread/EngineThread.h"

#include "support/CoreApplication.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(EngineThreadTest, RunWaitsForTheJobOnTheThread) {
    EnsureApplication();
    varno::EngineThread engine("engine-test");
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ran;
    bool onThread = false;
    engine.Run([&] {
        ran = std::this_thread::get_id();
        onThread = engine.onThread();
    });
    EXPECT_NE(ran, caller);
    EXPECT_TRUE(onThread);
    EXPECT_FALSE(engine.onThread());
}

TEST(EngineThreadTest, JobsRunInTheOrderTheyWerePostedFromEveryThread) {
    EnsureApplication();
    varno::EngineThread engine("engine-test");
    constexpr int kJobs = 1000;
    std::vector<std::pair<int, int>> order; // (poster, job); touched on the engine's thread only
    const auto post = [&](int poster) {
        for (int i = 0; i < kJobs; ++i)
            engine.Post([&order, poster, i] { order.emplace_back(poster, i); });
    };
    std::thread other(post, 1);
    post(0);
    other.join();
    std::vector<std::pair<int, int>> seen;
    engine.Run([&] { seen = order; });
    ASSERT_EQ(seen.size(), 2u * kJobs);
    int next[2] = {0, 0};
    for (const auto& [poster, job] : seen)
        EXPECT_EQ(job, next[poster]++);
}

// A timer made on the engine fires while the poster blocks on a lock of its own: the
// engine's loop is not the caller's.
TEST(EngineThreadTest, ObjectsMadeOnTheThreadAreServedByItsOwnLoop) {
    EnsureApplication();
    varno::EngineThread engine("engine-test");
    std::mutex lock;
    std::condition_variable fired;
    bool done = false;
    QTimer* timer = nullptr;
    engine.Run([&] {
        timer = new QTimer;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [&] {
            const std::lock_guard<std::mutex> locker(lock);
            done = true;
            fired.notify_one();
        });
        timer->start(5);
    });
    {
        std::unique_lock<std::mutex> locker(lock);
        EXPECT_TRUE(fired.wait_for(locker, std::chrono::seconds(30), [&] { return done; }));
    }
    engine.Run([&] {
        EXPECT_EQ(timer->thread(), QThread::currentThread());
        delete timer;
    });
}

TEST(EngineThreadTest, AJobOnTheThreadMayRunAnotherAtOnce) {
    EnsureApplication();
    varno::EngineThread engine("engine-test");
    std::vector<int> order;
    engine.Run([&] {
        engine.Run([&] { order.push_back(1); });
        order.push_back(2);
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(EngineThreadTest, StoppingRunsEverythingPostedBefore) {
    EnsureApplication();
    std::vector<int> ran;
    {
        varno::EngineThread engine("engine-test");
        for (int i = 0; i < 100; ++i)
            engine.Post([&ran, i] { ran.push_back(i); });
    }
    ASSERT_EQ(ran.size(), 100u);
    EXPECT_EQ(ran.back(), 99);
}

} // namespace

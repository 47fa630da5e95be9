#pragma once

#include "session/Engine.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Holds a threaded engine inside a job of its own while it lives, so a test can compare what
// the views show with what the engine keeps without either moving. Traffic meanwhile waits
// in the links' queues, as when the engine falls behind.
class EngineHold {
public:
    explicit EngineHold(Engine& engine) : m_state(std::make_shared<State>()) {
        m_thread = std::thread([state = m_state, &engine] {
            engine.Run([state] {
                std::unique_lock<std::mutex> locker(state->lock);
                state->held = true;
                state->changed.notify_all();
                state->changed.wait(locker, [&] { return state->released; });
            });
        });
        std::unique_lock<std::mutex> locker(m_state->lock);
        m_state->changed.wait(locker, [this] { return m_state->held; });
    }
    ~EngineHold() {
        {
            const std::lock_guard<std::mutex> locker(m_state->lock);
            m_state->released = true;
        }
        m_state->changed.notify_all();
        m_thread.join();
    }
    EngineHold(const EngineHold&) = delete;
    EngineHold& operator=(const EngineHold&) = delete;

private:
    // Shared with the engine's thread on the heap, where the race checker follows it.
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        bool held = false;
        bool released = false;
    };
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

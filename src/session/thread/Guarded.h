#pragma once

#include <mutex>
#include <utility>

namespace varno {

// A value the session changes and views on another thread read. Each side holds the lock
// only for the one change or the one read it passes in, so neither waits on the other's work.
template <class T> class Guarded {
public:
    template <class... Args> explicit Guarded(Args&&... args) : m_value(std::forward<Args>(args)...) {}

    template <class Reader> auto Read(Reader&& read) const {
        const std::lock_guard<std::mutex> locker(m_lock);
        return read(static_cast<const T&>(m_value));
    }
    template <class Changer> auto Write(Changer&& change) {
        const std::lock_guard<std::mutex> locker(m_lock);
        return change(m_value);
    }
    T Copy() const {
        return Read([](const T& value) { return value; });
    }

private:
    mutable std::mutex m_lock;
    T m_value;
};

} // namespace varno

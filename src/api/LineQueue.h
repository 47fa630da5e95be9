#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <deque>

namespace varno::api {

// The lines waiting for one subscriber. Bounded: when full the oldest go, and the next batch
// says how many went, so a client that stops reading costs a fixed amount and learns of the gap.
class LineQueue {
public:
    explicit LineQueue(std::size_t capacity) : m_capacity(capacity) {}

    void Push(QJsonObject line);
    bool empty() const { return m_lines.empty(); }
    std::size_t size() const { return m_lines.size(); }

    struct Batch {
        QJsonArray lines;
        std::int64_t missed = 0; // lines dropped before these since the last batch
    };
    // Up to MAX lines, oldest first.
    Batch Take(std::size_t max);

private:
    std::size_t m_capacity;
    std::deque<QJsonObject> m_lines;
    std::int64_t m_missed = 0;
};

} // namespace varno::api

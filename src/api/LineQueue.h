#pragma once

#include <QByteArray>

#include <cstdint>
#include <deque>

namespace varno::api {

// The lines waiting for one subscriber, each as its JSON text. Bounded in bytes: when full the
// oldest go, and the next batch says how many went, so a client that stops reading costs a
// fixed amount and learns of the gap.
class LineQueue {
public:
    explicit LineQueue(qsizetype capacityBytes) : m_capacity(capacityBytes) {}

    void Push(const QByteArray& line);
    // Lines lost before they reached the queue (the log let them go first).
    void Lost(std::int64_t count) { m_missed += count; }
    bool empty() const { return m_lines.empty(); }
    std::size_t size() const { return m_lines.size(); }

    struct Batch {
        QByteArray lines;        // a JSON array of up to max lines, oldest first
        std::int64_t missed = 0; // lines dropped before these since the last batch
    };
    Batch Take(std::size_t max);

private:
    qsizetype m_capacity;
    qsizetype m_bytes = 0;
    std::deque<QByteArray> m_lines;
    std::int64_t m_missed = 0;
};

} // namespace varno::api

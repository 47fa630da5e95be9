#include "api/LineQueue.h"

namespace varno::api {

void LineQueue::Push(const QByteArray& line) {
    m_lines.push_back(line);
    m_bytes += line.size();
    while (m_bytes > m_capacity && !m_lines.empty()) {
        m_bytes -= m_lines.front().size();
        m_lines.pop_front();
        ++m_missed;
    }
}

LineQueue::Batch LineQueue::Take(std::size_t max) {
    Batch batch;
    batch.missed = m_missed;
    m_missed = 0;
    batch.lines.reserve(1 + static_cast<qsizetype>(max) * 128);
    batch.lines.append('[');
    for (std::size_t n = 0; n < max && !m_lines.empty(); ++n) {
        if (n > 0)
            batch.lines.append(',');
        batch.lines.append(m_lines.front());
        m_bytes -= m_lines.front().size();
        m_lines.pop_front();
    }
    batch.lines.append(']');
    return batch;
}

} // namespace varno::api

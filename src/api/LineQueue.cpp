#include "api/LineQueue.h"

namespace varno::api {

void LineQueue::Push(QJsonObject line) {
    if (m_capacity == 0) {
        ++m_missed;
        return;
    }
    if (m_lines.size() == m_capacity) {
        m_lines.pop_front();
        ++m_missed;
    }
    m_lines.push_back(std::move(line));
}

LineQueue::Batch LineQueue::Take(std::size_t max) {
    Batch batch;
    batch.missed = m_missed;
    m_missed = 0;
    while (!m_lines.empty() && static_cast<std::size_t>(batch.lines.size()) < max) {
        batch.lines.append(m_lines.front());
        m_lines.pop_front();
    }
    return batch;
}

} // namespace varno::api

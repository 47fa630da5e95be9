#include "protocol/PacketRecords.h"

namespace varno {

void PacketRecords::Add(PacketRecord record) {
    if (m_capacity == 0)
        return;
    if (m_records.size() == m_capacity) {
        m_records.pop_front();
        ++m_firstNumber;
    }
    m_records.push_back(std::move(record));
}

void PacketRecords::Clear() {
    m_firstNumber += m_records.size();
    // A fresh deque gives the memory of a long run back, not just the elements.
    std::deque<PacketRecord>().swap(m_records);
}

} // namespace varno

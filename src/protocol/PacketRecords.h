#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varno {

// Decoded packets and reports kept for the data view.
struct PacketRecord {
    int id = 0;
    std::string text; // UTF-8
    int kind = 0;
};

class PacketRecords {
public:
    void Add(PacketRecord record) { m_records.push_back(std::move(record)); }
    void Clear() { m_records.clear(); }
    std::size_t size() const { return m_records.size(); }

private:
    std::vector<PacketRecord> m_records;
};

} // namespace varno

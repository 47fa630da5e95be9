#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace varno {

// The packet view a record is listed in, besides the view of all records.
enum class RecordKind { None, P, M, U };

// One decoded packet, report or sent packet, kept for the data view.
struct PacketRecord {
    int id = 0;       // terminal ID
    std::string text; // UTF-8
    RecordKind kind = RecordKind::None;
    std::int64_t timeMs = 0; // local wall-clock arrival time, ms since the epoch; 0 unknown
};

// The records in the order they were added. Bounded: when full, the oldest record
// makes room for the new one, so a long run never stops recording.
class PacketRecords {
public:
    static constexpr std::size_t kCapacity = 819200;

    explicit PacketRecords(std::size_t capacity = kCapacity) : m_capacity(capacity) {}

    void Add(PacketRecord record);
    void Clear();
    std::size_t size() const { return m_records.size(); }
    std::size_t capacity() const { return m_capacity; }
    // Records are numbered from the start of the run; this is the number of the oldest kept.
    std::uint64_t firstNumber() const { return m_firstNumber; }

    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }
    const PacketRecord& operator[](std::size_t index) const { return m_records[index]; }

private:
    std::size_t m_capacity;
    std::uint64_t m_firstNumber = 0;
    std::deque<PacketRecord> m_records;
};

} // namespace varno

#pragma once

#include <array>
#include <cstdint>

namespace varno::page {

inline constexpr int kSecondLevelIds = 32;

// The last sequence number sent to each second-level ID 1-32.
class SequenceMemory {
public:
    SequenceMemory() { Reset(); }
    void Reset() { m_entries.fill(1); }
    // 0 for an ID outside 1-32.
    int Entry(long long id2) const;
    void Store(long long id2, int sequence);

private:
    std::array<std::uint8_t, kSecondLevelIds> m_entries{};
};

} // namespace varno::page

/*
 * Keeps one byte per second-level ID, ID n at index n - 1.
 */
#include "protocol/page/SequenceMemory.h"

namespace varno::page {

int SequenceMemory::Entry(long long id2) const {
    if (id2 < 1 || id2 > kSecondLevelIds)
        return 0;
    return m_entries[static_cast<std::size_t>(id2 - 1)];
}

// IDs outside 1-32 are ignored; sequence 256 is stored as 0.
void SequenceMemory::Store(long long id2, int sequence) {
    if (id2 < 1 || id2 > kSecondLevelIds)
        return;
    m_entries[static_cast<std::size_t>(id2 - 1)] = static_cast<std::uint8_t>(sequence & 0xFF);
}

} // namespace varno::page

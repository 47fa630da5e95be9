#pragma once

#include "protocol/PacketRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace varno {

// The data view's selection as the operator set it.
struct PacketQuery {
    bool byKind = false; // "数据包："
    bool byId = false;   // "ID："
    int kindIndex = -1;  // 0 "P包", 1 "M包", 2 "U包"; -1 when nothing is selected
    long long lowId = 0;
    long long highId = 0;
};

// Accepts IDs in [low, high] (either order); a single ID when both are equal, but
// 0 to 0 accepts nothing.
class IdRange {
public:
    IdRange(long long low, long long high);
    bool Accepts(int id) const;

private:
    long long m_low, m_high;
};

// Positions (in record order) of the records the query selects; nothing when the query
// asks for nothing (no box checked, or a kind that is not one of the three).
std::optional<std::vector<std::size_t>> SelectPacketRecords(const PacketRecords& records,
                                                            const PacketQuery& query);

// The texts the query selects, concatenated in record order; nothing when the
// query asks for nothing (no box checked, or a kind that is not one of the three).
std::optional<std::string> FindPacketRecords(const PacketRecords& records, const PacketQuery& query);

} // namespace varno

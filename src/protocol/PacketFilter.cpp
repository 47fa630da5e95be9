/*
 * Turns the operator's selection into the positions of matching records and into their joined
 * text. SelectPacketRecords chooses a predicate from the two check boxes and hands it to
 * Positions, which scans the records once in order. FindPacketRecords builds on that result, so
 * both agree on what matches. An empty optional means the query asked for nothing, while an empty
 * list or text inside it means that nothing matched.
 */
#include "protocol/PacketFilter.h"

#include <utility>

namespace varno {

IdRange::IdRange(long long low, long long high) : m_low(low), m_high(high) {
    // Ordering the bounds here lets Accepts test one direction only: 9 to 3 is stored as 3 to 9.
    if (m_low > m_high)
        std::swap(m_low, m_high);
}

bool IdRange::Accepts(int id) const {
    // Only the pair 0 to 0 shuts ID 0 out; a range such as 0 to 5 still accepts it.
    if (m_low == m_high)
        return m_low != 0 && id == m_low;
    return m_low <= id && id <= m_high;
}

namespace {

std::optional<RecordKind> KindOfIndex(int index) {
    switch (index) {
    case 0:
        return RecordKind::P;
    case 1:
        return RecordKind::M;
    case 2:
        return RecordKind::U;
    default:
        return std::nullopt;
    }
}

template <class Accept> std::vector<std::size_t> Positions(const PacketRecords& records, Accept accept) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (accept(records[i]))
            positions.push_back(i);
    }
    return positions;
}

} // namespace

std::optional<std::vector<std::size_t>> SelectPacketRecords(const PacketRecords& records,
                                                            const PacketQuery& query) {
    const IdRange range(query.lowId, query.highId);
    if (!query.byKind) {
        if (!query.byId)
            return std::nullopt;
        return Positions(records, [&](const PacketRecord& r) { return range.Accepts(r.id); });
    }
    // The kind is resolved before byId is looked at, so an index of -1 yields nothing even when an
    // ID range is set.
    const std::optional<RecordKind> kind = KindOfIndex(query.kindIndex);
    if (!kind)
        return std::nullopt;
    if (!query.byId)
        return Positions(records, [&](const PacketRecord& r) { return r.kind == *kind; });
    return Positions(records, [&](const PacketRecord& r) { return r.kind == *kind && range.Accepts(r.id); });
}

std::optional<std::string> FindPacketRecords(const PacketRecords& records, const PacketQuery& query) {
    const std::optional<std::vector<std::size_t>> positions = SelectPacketRecords(records, query);
    if (!positions)
        return std::nullopt;
    // Summing the sizes first lets the appends below run without regrowing the string.
    std::size_t length = 0;
    for (std::size_t i : *positions)
        length += records[i].text.size();
    std::string text;
    text.reserve(length);
    for (std::size_t i : *positions)
        text += records[i].text;
    return text;
}

} // namespace varno

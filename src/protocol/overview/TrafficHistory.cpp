#include "protocol/overview/TrafficHistory.h"

#include <algorithm>

namespace varno::overview {

namespace {

std::size_t SlotOf(std::int64_t second) {
    return static_cast<std::size_t>(second % TrafficHistory::kSeconds);
}

void Bump(std::uint16_t& count) {
    if (count < UINT16_MAX)
        ++count;
}

} // namespace

// Seconds that passed without traffic are emptied before the ring takes new counts.
void TrafficHistory::MoveTo(std::int64_t second) {
    if (second <= m_second)
        return;
    // At most one full turn is cleared: from 1000 to 5000 only 4401 to 5000 are visited, which
    // covers every slot.
    const std::int64_t first = std::max(m_second + 1, second - kSeconds + 1);
    for (std::int64_t s = first; s <= second; ++s) {
        // All kinds are cleared together, since m_second speaks for every ring.
        for (auto& ring : m_in)
            ring[SlotOf(s)] = 0;
        for (auto& ring : m_out)
            ring[SlotOf(s)] = 0;
    }
    m_second = second;
}

void TrafficHistory::CountIn(InKind kind, std::int64_t nowMs) {
    const std::int64_t second = nowMs / 1000;
    MoveTo(second);
    // After a backward clock step MoveTo does nothing, and a second 600 or more behind has lost
    // its slot.
    if (second > m_second - kSeconds)
        Bump(m_in[static_cast<std::size_t>(kind)][SlotOf(second)]);
}

void TrafficHistory::CountOut(OutKind kind, std::int64_t nowMs) {
    const std::int64_t second = nowMs / 1000;
    MoveTo(second);
    if (second > m_second - kSeconds)
        Bump(m_out[static_cast<std::size_t>(kind)][SlotOf(second)]);
}

template <std::size_t N>
std::vector<int> TrafficHistory::Series(const Rings<N>& rings, int kind, std::int64_t nowMs,
                                        int seconds) const {
    const std::int64_t now = nowMs / 1000;
    seconds = std::clamp(seconds, 0, kSeconds);
    std::vector<int> series(static_cast<std::size_t>(seconds), 0);
    for (int i = 0; i < seconds; ++i) {
        const std::int64_t second = now - (seconds - 1) + i;
        if (second > m_second || second <= m_second - kSeconds || second < 0)
            continue;
        series[static_cast<std::size_t>(i)] = rings[static_cast<std::size_t>(kind)][SlotOf(second)];
    }
    return series;
}

std::vector<int> TrafficHistory::In(InKind kind, std::int64_t nowMs, int seconds) const {
    return Series(m_in, static_cast<int>(kind), nowMs, seconds);
}

std::vector<int> TrafficHistory::Out(OutKind kind, std::int64_t nowMs, int seconds) const {
    return Series(m_out, static_cast<int>(kind), nowMs, seconds);
}

} // namespace varno::overview

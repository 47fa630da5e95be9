#include "protocol/health/CounterLoss.h"

#include <algorithm>
#include <cstdint>

namespace varno::health {

namespace {

constexpr std::uint64_t kAllSeen = ~std::uint64_t{0};

void AddSaturating(std::int16_t& into, std::int32_t add) {
    into = static_cast<std::int16_t>(std::clamp<std::int32_t>(into + add, INT16_MIN, INT16_MAX));
}

} // namespace

Tally& Tally::operator+=(const Tally& other) {
    expected += other.expected;
    received += other.received;
    return *this;
}

std::optional<double> MissingShareOf(const Tally& tally) {
    if (tally.expected < kFewestExpected)
        return std::nullopt;
    const std::int64_t missing = std::max<std::int64_t>(0, tally.expected - tally.received);
    return static_cast<double>(missing) / static_cast<double>(tally.expected);
}

CounterStep CounterLoss::OnValue(std::uint32_t value, std::int64_t nowMs, bool startsAnew) {
    value %= m_rule.modulus;
    const std::int64_t missingBefore = m_missing;
    const std::int64_t receivedBefore = m_received;
    CounterStep step = CounterStep::First;
    if (!m_started) {
        m_started = true;
        step = Rebase(value, CounterStep::First);
    } else {
        const std::uint32_t ahead = (value + m_rule.modulus - m_last) % m_rule.modulus;
        const std::uint32_t behind = (m_rule.modulus - ahead) % m_rule.modulus;
        if (ahead != 0 && ahead <= m_rule.longestGap)
            step = Ahead(value, ahead);
        else if (startsAnew)
            step = Rebase(value, CounterStep::Restart);
        else if (ahead == 0)
            step = Behind(0);
        else if (behind <= m_rule.lateWindow)
            step = Behind(behind);
        else
            step = Rebase(value, CounterStep::Restart);
    }
    Count(nowMs, static_cast<std::int32_t>(m_received - receivedBefore),
          static_cast<std::int32_t>(m_missing - missingBefore));
    return step;
}

CounterStep CounterLoss::Ahead(std::uint32_t value, std::uint32_t distance) {
    m_seenBehind = distance >= 64 ? 0 : (m_seenBehind << distance);
    if (distance - 1 < 64)
        m_seenBehind |= std::uint64_t{1} << (distance - 1);
    m_last = value;
    ++m_received;
    m_missing += distance - 1;
    return distance == 1 ? CounterStep::InOrder : CounterStep::Gap;
}

// DISTANCE 0 is the last value itself.
CounterStep CounterLoss::Behind(std::uint32_t distance) {
    if (distance == 0) {
        ++m_repeats;
        return CounterStep::Repeat;
    }
    const std::uint64_t bit = std::uint64_t{1} << (distance - 1);
    if (m_seenBehind & bit) {
        ++m_repeats;
        return CounterStep::Repeat;
    }
    m_seenBehind |= bit;
    ++m_received;
    --m_missing;
    ++m_late;
    return CounterStep::Late;
}

CounterStep CounterLoss::Rebase(std::uint32_t value, CounterStep step) {
    if (step == CounterStep::Restart)
        ++m_restarts;
    m_last = value;
    m_seenBehind = kAllSeen; // what came before the new start is nobody's loss
    ++m_received;
    return step;
}

void CounterLoss::Count(std::int64_t nowMs, std::int32_t received, std::int32_t missing) {
    if (received == 0 && missing == 0)
        return;
    const std::int64_t bucket = nowMs / kBucketMs;
    if (bucket > m_newestBucket) {
        const std::int64_t first = std::max(m_newestBucket + 1, bucket - kBuckets + 1);
        for (std::int64_t b = first; b <= bucket; ++b)
            m_buckets[static_cast<std::size_t>(b % kBuckets)] = {};
        m_newestBucket = bucket;
    }
    if (bucket <= m_newestBucket - kBuckets)
        return; // older than the minute kept
    Bucket& into = m_buckets[static_cast<std::size_t>(bucket % kBuckets)];
    AddSaturating(into.received, received);
    AddSaturating(into.missing, missing);
}

Tally CounterLoss::Total() const {
    return {m_received + std::max<std::int64_t>(0, m_missing), m_received};
}

Tally CounterLoss::LastMinute(std::int64_t nowMs) const {
    const std::int64_t now = nowMs / kBucketMs;
    std::int64_t received = 0;
    std::int64_t missing = 0;
    for (std::int64_t bucket = now - kBuckets + 1; bucket <= now; ++bucket) {
        if (bucket > m_newestBucket || bucket <= m_newestBucket - kBuckets || bucket < 0)
            continue;
        const Bucket& from = m_buckets[static_cast<std::size_t>(bucket % kBuckets)];
        received += from.received;
        missing += from.missing;
    }
    return {received + std::max<std::int64_t>(0, missing), received};
}

} // namespace varno::health

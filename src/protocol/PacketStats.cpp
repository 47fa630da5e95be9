/*
 * Counts sent and failed packets per kind and turns the counts into panel texts. Refresh compares
 * totals with those of the last panel it returned, so unchanged totals give no new texts. The
 * counters and the snapshots live in separate objects, and Refresh only reads the counters.
 */
#include "protocol/PacketStats.h"

#include <cstdio>

namespace varno {

void PacketStats::Clear() {
    // The selector is a choice, not a count; without this copy the reset would put it back to U.
    const PacketKind keep = selector;
    *this = PacketStats{};
    selector = keep;
}

void PacketStats::CountSent(PacketKind kind) {
    switch (kind) {
    case PacketKind::U:
        ++uSent;
        break;
    case PacketKind::P:
        ++pSent;
        break;
    case PacketKind::M:
        ++mSent;
        break;
    }
}

void PacketStats::CountFailure(PacketKind kind) {
    switch (kind) {
    case PacketKind::U:
        ++uFailed;
        break;
    case PacketKind::P:
        ++pFailed;
        break;
    case PacketKind::M:
        ++mFailed;
        break;
    }
}

namespace {

std::string Decimal(std::int32_t v) {
    return std::to_string(v);
}

std::string ErrorRate(std::int32_t sent, std::int32_t failed) {
    // Share of failures in all attempts: 3 sent and 1 failed give 100.0 / 4, shown as "25.00".
    // Refresh calls this only for a nonzero failure count, which keeps the divisor above zero for
    // non-negative counters.
    const float rate = static_cast<float>(static_cast<double>(failed) * 100.0 / (sent + failed));
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(rate));
    return text;
}

} // namespace

std::optional<PacketStatsPanel> PacketStatsRefresher::Refresh(const PacketStats& s) {
    const std::int32_t m = s.mSent + s.mFailed, u = s.uSent + s.uFailed, p = s.pSent;
    if (m == m_mSnapshot && u == m_uSnapshot && p == m_pSnapshot)
        return std::nullopt;
    // Returning before the snapshots are stored keeps the change pending. Two U failures with
    // nothing sent give no panel; the next U send makes the total 3 and shows both failures.
    if (s.mSent == 0 && s.uSent == 0 && s.pSent == 0)
        return std::nullopt;
    PacketStatsPanel panel{Decimal(s.uSent),
                           Decimal(s.uFailed),
                           Decimal(s.mSent),
                           Decimal(s.mFailed),
                           Decimal(s.pSent),
                           Decimal(s.pFailed),
                           "--",
                           std::nullopt,
                           std::nullopt};
    if (s.mFailed != 0)
        panel.mErrorRate = ErrorRate(s.mSent, s.mFailed);
    if (s.uFailed != 0)
        panel.uErrorRate = ErrorRate(s.uSent, s.uFailed);
    m_mSnapshot = m;
    m_uSnapshot = u;
    m_pSnapshot = p;
    return panel;
}

} // namespace varno

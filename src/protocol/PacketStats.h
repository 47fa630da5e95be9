#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace varno {

// Kind of the last packet command, chosen by the terminal pages.
enum class PacketKind : int { U = 0, P = 1, M = 2 };

// Packet send/failure counters behind the hidden statistics panel.
struct PacketStats {
    std::int32_t pSent = 0, pFailed = 0;
    std::int32_t mSent = 0, mFailed = 0;
    std::int32_t uSent = 0, uFailed = 0;
    PacketKind selector = PacketKind::U;

    void Clear();
    void CountSent(PacketKind kind);
    void CountFailure(PacketKind kind);
    void CountFailure() { CountFailure(selector); }
};

// Texts of the panel boxes after a refresh; empty optional = box left as it is.
struct PacketStatsPanel {
    std::string uSent, uFailed, mSent, mFailed, pSent, pFailed, unused;
    std::optional<std::string> mErrorRate, uErrorRate;
};

// Refresh run once per second; keeps its snapshots between calls.
class PacketStatsRefresher {
public:
    std::optional<PacketStatsPanel> Refresh(const PacketStats& stats);

private:
    std::int32_t m_mSnapshot = 0, m_uSnapshot = 0, m_pSnapshot = 0;
};

} // namespace varno

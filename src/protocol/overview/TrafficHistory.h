#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace varno::overview {

// Kinds of received frames, as the plots split them.
enum class InKind { U, P, M, Report, Heartbeat, Request, Other };
inline constexpr int kInKinds = 7;
// Kinds of sent frames.
enum class OutKind { U, P, M, Command };
inline constexpr int kOutKinds = 4;

// Frames per second in and out by kind over the last hour, in fixed rings so a long run
// costs no more than a short one.
class TrafficHistory {
public:
    static constexpr int kSeconds = 3600;

    void CountIn(InKind kind, std::int64_t nowMs);
    void CountOut(OutKind kind, std::int64_t nowMs);
    // Counts of the `seconds` seconds (at most kSeconds) up to and including the one of
    // nowMs, oldest first.
    std::vector<int> In(InKind kind, std::int64_t nowMs, int seconds = kSeconds) const;
    std::vector<int> Out(OutKind kind, std::int64_t nowMs, int seconds = kSeconds) const;

private:
    template <std::size_t N> using Rings = std::array<std::array<std::uint16_t, kSeconds>, N>;
    void MoveTo(std::int64_t second);
    template <std::size_t N>
    std::vector<int> Series(const Rings<N>& rings, int kind, std::int64_t nowMs, int seconds) const;

    Rings<kInKinds> m_in{};
    Rings<kOutKinds> m_out{};
    std::int64_t m_second = 0; // the newest second counted so far
};

} // namespace varno::overview

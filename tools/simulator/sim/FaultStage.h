#pragma once

#include "sim/FaultOptions.h"
#include "sim/FaultRandom.h"
#include "sim/Gateway.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace varno::sim {

// Where a UDP frame goes: answers to the sender of the last datagram, unprompted traffic to
// the console's address. The serial line has one way only.
enum class Route { Answer, Unprompted };

// A frame leaving the simulator: its bytes as sent, when, and what was done to it.
struct Outgoing {
    Bytes bytes;
    std::string note; // the frame's description and its faults
    std::uint64_t dueMs = 0;
    Route route = Route::Answer;
    bool dropped = false; // withheld: only logged
};

// The path from the gateway to the link: drops, damages, cuts, repeats, holds back and delays
// frames as the faults say. Every frame takes the same number of draws from the generator,
// so the same seed and the same frames give the same faults whatever the timing.
class FaultStage {
public:
    // A frame held for a swap leaves alone, late, when no other follows within this time.
    static constexpr std::uint64_t kReorderHoldMs = 1000;

    FaultStage(LinkFaults faults, std::uint64_t seed);

    void Submit(const std::vector<Reply>& replies, Route route, std::uint64_t nowMs);
    // Frames due by `nowMs`, in the order they leave; dropped ones come out at once.
    std::vector<Outgoing> TakeDue(std::uint64_t nowMs);
    std::optional<std::uint64_t> NextDue() const;

    const FaultCounts& counts() const { return m_counts; }

private:
    struct Draws {
        double drop, corrupt, truncate, duplicate, reorder;
        std::uint64_t cutAt, byteAt, byteFlip, delay;
    };

    void Pass(const Reply& reply, Route route, std::uint64_t nowMs);
    void Queue(Outgoing frame);
    void Damage(Outgoing& frame, const Draws& draws);
    std::uint64_t DueAfterDelay(std::uint64_t nowMs, const Draws& draws);

    LinkFaults m_faults;
    FaultRandom m_random;
    std::vector<Outgoing> m_withheld; // dropped, to be logged
    std::deque<Outgoing> m_queue;     // in leaving order, due times never decreasing
    std::vector<Outgoing> m_held;     // a frame (and its repeat) waiting for the next to pass it
    std::uint64_t m_heldUntil = 0;
    FaultCounts m_counts;
};

} // namespace varno::sim

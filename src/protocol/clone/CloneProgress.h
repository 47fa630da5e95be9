#pragma once

#include <cstdint>
#include <optional>

namespace varno {

// How far a clone transfer is: positions read or lines written, of how many.
struct CloneProgress {
    int done = 0;
    int total = 0;
    bool running = false;

    bool operator==(const CloneProgress&) const = default;
};

// Lines a second since the transfer began, and the seconds the rest takes at that pace;
// no time left before anything has moved.
struct TransferPace {
    double perSecond = 0;
    std::optional<std::int64_t> secondsLeft;
};

TransferPace PaceOf(int doneSinceStart, std::int64_t elapsedMs, int remaining);

} // namespace varno

#pragma once

#include <cstdint>

namespace varno::sim {

// A small seeded generator (splitmix64): the same seed gives the same draws on every machine
// and library, which the standard distributions do not promise.
class FaultRandom {
public:
    explicit FaultRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t m_state;
};

} // namespace varno::sim

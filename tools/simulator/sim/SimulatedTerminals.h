#pragma once

#include <array>
#include <cstdint>

namespace varno::sim {

// What the gateway knows of one simulated first-level terminal. Terminals are numbered 1..count
// and their traits follow from the ID, so answers and unprompted reports agree with each other.
struct TerminalProfile {
    int id = 0;
    bool anomalous = false;
    bool lostContact = false;
    std::uint8_t terminalClass = 0;
    std::uint8_t serviceClass = 0;
    std::uint8_t powerClass = 0;
    std::uint16_t mask = 0;
    std::array<std::uint8_t, 8> serial{};
};

TerminalProfile ProfileOf(int id);
// Anomaly and lost-contact queries ask per group of ten IDs: group 0 holds IDs 1-10.
int GroupOf(int id);
// Sixteen status bytes; `tick` varies the measured values over time.
std::array<std::uint8_t, 16> StatusOf(int id, std::uint32_t tick);

} // namespace varno::sim

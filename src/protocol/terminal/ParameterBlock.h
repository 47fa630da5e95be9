#pragma once

#include "protocol/page/PageCommand.h"

#include <array>

namespace varno::terminal {

// Configuration values in flag-bit order: frequency number, transmit rate, transmit power
// level, radio retransmissions, heartbeat period.
inline constexpr std::size_t kParameterCount = 5;

struct ParameterInputs {
    std::array<bool, kParameterCount> ticked{};
    std::array<page::Field, kParameterCount> values;
};

// Flag byte, four one-byte values, the heartbeat period (four bytes); unticked values are 0.
Bytes BuildParameterBlock(const ParameterInputs& inputs);

} // namespace varno::terminal

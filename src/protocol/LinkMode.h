#pragma once

#include <cstdint>

namespace varno {

// Chooses the frame prefix and the transmit path of every send.
enum class LinkMode : std::uint8_t {
    None = 0,         // no link used yet
    Udp = 1,          // after a UDP connect
    Serial = 2,       // while the serial port is open
    SerialClosed = 3, // after the serial port was closed
};

} // namespace varno

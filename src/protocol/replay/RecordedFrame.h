#pragma once

#include "protocol/Bytes.h"
#include "protocol/capture/PcapngFormat.h"

#include <cstdint>

namespace varno::replay {

enum class RecordedLink { Udp, Serial };

// One datagram or one piece of the serial stream as a record holds it.
struct RecordedFrame {
    std::uint64_t microseconds = 0; // since 1970
    RecordedLink link = RecordedLink::Udp;
    capture::Direction direction = capture::Direction::Received;
    capture::Endpoint from;   // UDP only
    capture::Endpoint to;     // UDP only
    Bytes bytes;              // the UDP payload or the serial bytes
    std::uint64_t offset = 0; // of its block in the file
};

} // namespace varno::replay

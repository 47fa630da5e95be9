#pragma once

#include "protocol/Bytes.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/LinkMode.h"
#include "support/UdpFramed.h"

#include <string>
#include <string_view>

namespace varno::sim::testing {

// "4E 54 55" -> bytes; blanks anywhere are skipped.
inline Bytes Hex(std::string_view text) {
    Bytes bytes;
    std::string digits;
    for (char c : text) {
        if (c != ' ')
            digits.push_back(c);
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The console's frame for a command, in the UDP form unless told otherwise.
inline Bytes Command(std::string_view header, std::string_view payload = "", LinkMode mode = LinkMode::Udp) {
    const Bytes h = Hex(header);
    const Bytes frame = BuildDownlinkFrame(CommandHeader{h[0], h[1], h[2], h[3]}, Hex(payload));
    return mode == LinkMode::Udp ? UdpFramed(frame) : frame;
}

} // namespace varno::sim::testing

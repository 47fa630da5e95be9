#pragma once

#include "sim/Wire.h"

#include <string_view>

namespace varno::sim {

// One line per datagram or frame on stdout: time, direction, peer, hex bytes, description.
void LogTraffic(std::string_view direction, std::string_view peer, ByteView bytes, std::string_view note);
void LogNote(std::string_view text);

} // namespace varno::sim

#pragma once

#include "protocol/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varno::commandbar {

// The whole downlink frame for a command-bar row: 59, length, class, code, payload,
// checksum, 47 (the link adds its own framing when it sends).
Bytes BuildCommandFrame(std::uint8_t commandClass, std::uint8_t code, ByteView payload);

// What is wrong with a row's bytes taken as one frame: envelope, length, checksum, one
// text each; empty when the frame is sound. Texts are UTF-8.
std::vector<std::string> DiagnoseCommandFrame(ByteView frame);

} // namespace varno::commandbar

#pragma once

#include "protocol/Bytes.h"
#include "protocol/Codes.h"

// A command frame as the UDP link sends it: behind the prefix 4E 54 55.
inline varno::Bytes UdpFramed(varno::Bytes frame) {
    frame.insert(frame.begin(), varno::kUdpPrefix.begin(), varno::kUdpPrefix.end());
    return frame;
}

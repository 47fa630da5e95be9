#pragma once
// Uplink traffic as a busy gateway sends it: terminal packets and reports of 2048
// terminals with heartbeats, probes and answers between them.
#include "protocol/Bytes.h"
#include "sim/UplinkBuilders.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

inline varno::sim::UplinkFrame MixedFrame(std::size_t n) {
    using namespace varno::sim;
    const TimeStamp stamp = StampAt(1'000'000 + n * 3);
    const int id = static_cast<int>((n * 37) % 2047) + 1;
    std::array<std::uint8_t, 16> data{};
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(n + i * 11);
    const varno::ByteView data16(data.data(), 16);
    const varno::ByteView data12(data.data(), 12);
    switch (n % 10) {
    case 0:
    case 1:
        return PPacketFrame(stamp, id, static_cast<std::uint16_t>(n), false, data16);
    case 2:
    case 3:
        return MPacketFrame(stamp, id, static_cast<std::uint8_t>(n), n % 20 == 2, false, data16);
    case 4:
    case 5:
        return UPacketFrame(stamp, id, 0, 0, 1, data12);
    case 6:
        return NormalReportFrame(stamp, id, data16);
    case 7:
        return HeartbeatIndication(stamp, 30);
    case 8:
        return WirelessAnswer(stamp, WirelessParams{});
    default:
        return LetterAnswer(stamp, 'O', 'K');
    }
}

// `count` frames back to back, ready to be written to a line or a socket.
inline varno::Bytes MixedStream(std::size_t count, std::size_t first = 0) {
    varno::Bytes stream;
    stream.reserve(count * 32);
    for (std::size_t n = first; n < first + count; ++n) {
        const auto frame = MixedFrame(n);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

} // namespace bench

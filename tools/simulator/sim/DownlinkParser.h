#pragma once

#include "sim/Wire.h"

#include <array>
#include <cstddef>
#include <optional>

namespace varno::sim {

enum class ParseStatus {
    Command,        // a complete, verified command frame
    SetGatewayPort, // the 13-byte frame naming the console's address and port
    Incomplete,     // the input ends inside a frame; wait for more bytes
    BadStart,       // bytes that cannot begin a frame
    BadLength,      // header count below 2
    BadChecksum,
    BadEnd,
    Truncated, // a frame that never completed (datagram end or quiet line)
};

struct ConsoleAddress {
    std::array<std::uint8_t, 4> ip{};
    std::uint16_t port = 0;
};

struct DownlinkParse {
    ParseStatus status = ParseStatus::Incomplete;
    std::size_t consumed = 0; // bytes of the input this result accounts for
    Bytes raw;                // those bytes
    bool udpPrefix = false;
    CommandHeader header{};
    Bytes payload;
    std::optional<ConsoleAddress> consoleAddress; // SetGatewayPort only

    bool ok() const { return status == ParseStatus::Command || status == ParseStatus::SetGatewayPort; }
    std::uint8_t commandClass() const { return header[2]; }
    std::uint8_t commandCode() const { return header[3]; }
};

// Reads the frame at the head of `input`, in either link's form. Never reads past the input.
DownlinkParse ParseDownlinkFrame(ByteView input);

// Cuts a byte stream (serial line or one datagram) into frames and errors.
class DownlinkStream {
public:
    void Feed(ByteView bytes);
    // The next frame or error; nullopt while the buffered bytes end inside a frame.
    std::optional<DownlinkParse> Next();
    // Reports bytes left inside an unfinished frame as Truncated and forgets them.
    std::optional<DownlinkParse> Flush();
    std::size_t buffered() const { return m_buffer.size(); }

private:
    Bytes m_buffer;
};

// Every frame and error of one datagram, in order.
std::vector<DownlinkParse> ParseDatagram(ByteView datagram);

const char* ParseStatusName(ParseStatus status);

} // namespace varno::sim

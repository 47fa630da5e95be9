#pragma once

#include "protocol/Bytes.h"
#include "protocol/Codes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace varno {

// One hand-off of the serial stream: the bytes skipped before the first frame
// start, then whole 32-byte blocks in arrival order.
struct SerialBatch {
    Bytes skipped;
    Bytes blocks; // a multiple of 32 bytes

    std::size_t blockCount() const;
    ByteView block(std::size_t index) const;
};

// Cuts the serial byte stream into 32-byte blocks. Bytes are collected until the
// line has been quiet for one poll; then everything whole is handed on. A line that
// never pauses is still handed on, at most every kForcedCutPolls polls, and so is a
// collection that reaches kCapacity: nothing received is ever thrown away once the
// stream has started.
class SerialStreamCutter {
public:
    static constexpr std::size_t kBlockSize = kUplinkFrameSize;
    static constexpr std::size_t kCapacity = 5242880;
    static constexpr int kPollMs = 5;
    static constexpr int kForcedCutPolls = 10;

    // Received bytes. Until the first 0xED of the stream arrives, bytes are dropped.
    void Feed(ByteView bytes);
    // One poll period passed; a batch when something whole is ready.
    std::optional<SerialBatch> Poll();
    // The stream ends (the port closes or its device went away): everything collected,
    // whole blocks as a quiet line would hand them on, then an unfinished tail as skipped
    // bytes of a batch of its own.
    std::vector<SerialBatch> Drain();
    // A new stream (the port was opened again).
    void Reset();

    // Bytes collected and not yet handed on.
    std::size_t pending() const { return m_buffer.size(); }

private:
    SerialBatch Cut();

    Bytes m_buffer; // starts at the first byte not yet handed on
    bool m_started = false;
    bool m_fedSincePoll = false;
    int m_busyPolls = 0; // consecutive polls that saw new bytes
};

// "\r\n未解析 " with "%02X " per skipped byte and "长度%02d "; empty when nothing was skipped.
std::string SkipLineText(ByteView skipped);

} // namespace varno

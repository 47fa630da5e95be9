#pragma once

#include "protocol/Bytes.h"
#include "protocol/PacketRecords.h"
#include "protocol/PacketStats.h"

#include <optional>
#include <string>

namespace varno {

inline constexpr std::size_t kUplinkFrameSize = 32;
inline constexpr std::uint8_t kUplinkLead = 0xED;

// What the decoder reads of the console's state.
struct DecoderState {
    int pendingKind = 0;
    PacketKind selector = PacketKind::U;
};

// What the window must do after a frame, besides showing its text.
struct DecodeEffects {
    bool clearPendingKind = false;
    bool stopResponseTimer = false;
    bool clearBusy = false;
    bool clearBusyMessage = false;
    bool countPacketFailure = false;
};

enum class FrameStatus {
    Empty,   // nothing received: nothing changes
    Short,   // 1-31 bytes
    BadLead, // first byte is not 0xED
    Frame,   // a valid frame: restart the link watchdog
};

struct DecodeResult {
    FrameStatus status = FrameStatus::Empty;
    std::string text;                           // UTF-8, appended to the display log when not empty
    std::optional<std::string> resultIndicator; // new text of the result indicator
    std::optional<PacketRecord> record;
    DecodeEffects effects;
};

// Decodes the frame at the head of the received bytes.
DecodeResult DecodeUplinkFrame(ByteView received, const DecoderState& state);

} // namespace varno

#pragma once

#include "protocol/Bytes.h"
#include "protocol/Codes.h"
#include "protocol/PacketRecords.h"
#include "protocol/PacketStats.h"
#include "protocol/uplink/TerminalFacts.h"

#include <optional>
#include <string>

namespace varno {

// Where a clone transfer stands, as far as the decoder needs to know.
struct CloneCursor {
    bool transferActive = false;
    int highIndex = 0;
    int lowIndex = 0;
    bool groupStored = false;
};

// What the decoder reads of the console's state.
struct DecoderState {
    int pendingKind = kQueryNone;
    PacketKind selector = PacketKind::U;
    CloneCursor clone;
};

// Steps of the clone transfer that a frame triggers.
struct CloneSteps {
    bool storeFrame = false;   // hand the frame's 32 bytes to the clone store
    bool readStep = false;     // request the next clone position; retry countdown back to 3
    bool writeStep = false;    // send the next clone line
    bool writeRefused = false; // the gateway refused the clone line last sent
};

// What the window must do after a frame, besides showing its text.
struct DecodeEffects {
    bool clearPendingKind = false;
    bool stopResponseTimer = false;
    bool clearBusy = false;
    bool clearBusyMessage = false;
    std::optional<PacketKind> countFailure; // the kind whose failed count goes up by one
    CloneSteps clone;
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
    std::optional<TerminalFacts> terminal; // the terminal the frame is about, if any
};

// Decodes the frame at the head of the received bytes; bytes after the first 32 are
// left to the hex echo.
DecodeResult DecodeUplinkFrame(ByteView received, const DecoderState& state);

} // namespace varno

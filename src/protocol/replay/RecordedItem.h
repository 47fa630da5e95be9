#pragma once

#include "protocol/Bytes.h"
#include "protocol/replay/DayFileReader.h"
#include "protocol/replay/RecordedFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varno::replay {

// One thing a record makes the console show again, in the units its receive path and its
// echo take: a received unit, a sent frame, or a line as it stood.
struct RecordedItem {
    enum class Kind {
        Received, // a datagram or a 32-byte block, decoded again
        Sent,     // an echo: label, the bytes on the wire, the frame as built
        Unparsed, // bytes of the serial stream that were not cut into blocks
        Saved,    // a save's trailer
        Note,     // a note or one of the console's remarks
    };
    Kind kind = Kind::Note;
    std::int64_t timeMs = 0;
    Bytes bytes;                 // Received: the unit; Sent: the wire bytes
    Bytes frame;                 // Sent: the frame without the link's framing
    std::string text;            // Sent: the label; the other lines: the line
    std::uint16_t otherPort = 0; // Received: the gateway host's other port it came from
};

// The items one captured frame stands for: a received serial piece that is whole blocks is one
// unit per block, any other piece is shown as skipped bytes.
std::vector<RecordedItem> ItemsOf(const RecordedFrame& frame);
// A day's entry as an item, at timeMs where its line carried no time.
RecordedItem ItemOf(const DayFileEntry& entry, std::int64_t timeMs);
// What a sent frame's wire bytes were built from: the UDP prefix taken off.
Bytes FrameOnWire(ByteView wire);
// The echo label of a captured send, which has none of its own: a HEX row typing its bytes.
std::string CapturedSendLabel(ByteView frame);

} // namespace varno::replay

#pragma once

namespace varno {

// What a line of the display log is, so the view can tell them apart; the day's file
// stores them all as plain text.
enum class LineKind {
    Sent,        // echo of a frame the console sent
    Decoded,     // decoded text of a received frame
    ReceivedHex, // hex echo of a received frame
    Unparsed,    // "未解析" bytes of the serial stream
    Note,        // typed by the operator
    Info,        // the console's own remarks (packet notes, drops, saves)
};

} // namespace varno

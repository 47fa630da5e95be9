#pragma once

#include "protocol/Bytes.h"

#include <string>
#include <vector>

namespace varno {

// One thing the window does for a clone transfer, in list order.
struct CloneEffect {
    enum class Kind {
        Echo,            // EchoSentFrame(bytes.size(), &bytes, text)
        Send,            // TransmitRaw(bytes) on the current link; may fail (UDP)
        ShowMessage,     // ShowPrompt(text): "提示消息", exclamation
        StartRetryTimer, // (re)start timer 7, 1000 ms
        StopRetryTimer,
        CreateReadFile, // create log/ when missing, open log/<text> without truncating; may fail
        AppendReadLine, // write text's bytes as they are at the end of the read file; may fail
        CloseReadFile,
        CloseSource, // close the clone source file
    };
    enum class Side { Read, Write };

    Kind kind = Kind::Echo;
    Side side = Side::Read;
    std::string text; // UTF-8 label or message; file name; line bytes
    Bytes bytes;

    bool operator==(const CloneEffect&) const = default;
};

using CloneEffects = std::vector<CloneEffect>;

} // namespace varno

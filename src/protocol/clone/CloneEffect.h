#pragma once

#include "protocol/Bytes.h"

#include <string>
#include <vector>

namespace varno {

// One thing the window does for a clone transfer, in list order.
struct CloneEffect {
    enum class Kind {
        Echo,            // EchoSentFrame(bytes.size(), &bytes, text)
        Send,            // TransmitRaw(bytes) on the current link; may fail
        ShowMessage,     // ShowPrompt(text): "提示消息", exclamation
        Ask,             // AskConfirm(text), the answer to OnShortSourceAnswered
        StartRetryTimer, // (re)start the side's timer (timer 7 for the read), 1000 ms
        StopRetryTimer,
        // Create log/ when missing, then a new file log/<text>; when that name or its unfinished
        // form is taken, the first free of MarkedCloneFileName(text, "2"), "3", ... An earlier
        // file is never appended to. May fail.
        CreateReadFile,
        AppendReadLine, // write text's bytes as they are at the end of the read file; may fail
        CloseReadFile,
        // Close the read file and rename it with MarkedCloneFileName(name, kUnfinishedMark); may fail.
        MarkReadFileUnfinished,
        CloseSource, // close the clone source file
    };
    enum class Side { Read, Write };

    Kind kind = Kind::Echo;
    Side side = Side::Read;
    std::string text; // UTF-8 label or message; file name; line bytes
    Bytes bytes;
    // A ShowMessage that ends by naming the side's file (the read file, the source).
    bool namesFile = false;

    bool operator==(const CloneEffect&) const = default;
};

using CloneEffects = std::vector<CloneEffect>;

} // namespace varno

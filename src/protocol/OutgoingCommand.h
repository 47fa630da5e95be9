#pragma once

#include "protocol/DownlinkFrame.h"

#include <optional>
#include <string>
#include <string_view>

namespace varno {

// What a command does after its frame left, in this order.
struct PostSend {
    std::optional<std::string> busyMessage; // UTF-8; set even when empty if the command says so
    std::optional<int> pendingKind;         // the answer the command awaits
    bool responseTimer = false;             // restart the 2000 ms response timer
    bool markBusy = false;                  // a long gateway procedure starts
};

// Whether a button asks before its command goes out.
enum class Confirm {
    None,
    BeforeLinkCheck, // asked first; a Cancel ends the press before anything else
    AfterBuild,      // asked once the frame is built, before it is shown or sent
};

// One command as a page hands it to the send path.
struct OutgoingCommand {
    std::string label; // UTF-8 echo label, e.g. "\r\n发送指令：设定时间 "
    CommandHeader header{};
    Bytes payload;
    PostSend post;
};

// A command's echo label with its header, for listings of what the console can send.
struct LabelledHeader {
    std::string_view label;
    CommandHeader header{};
};

} // namespace varno

#pragma once

#include "protocol/OutgoingCommand.h"
#include "protocol/PacketStats.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace varno::page {

// The text of one page control, named by its key ("gateway.query-version").
struct Field {
    std::string key;
    std::string text; // UTF-8, as the control shows it
};

// A clamped value to write back into its control.
struct Rewrite {
    std::string key;
    std::string text;
    bool operator==(const Rewrite&) const = default;
};

// The descriptive line of a U, P or M packet: shown and kept as a packet record.
struct PacketNote {
    int id = 0;
    std::string line; // UTF-8, starts with "\n"
    PacketKind kind = PacketKind::U;
};

// Everything a page does with one command after the send gate let it through.
struct PageSend {
    OutgoingCommand command;               // label, header, payload; post.pendingKind set before transmit
    std::vector<Rewrite> rewrites;         // applied when the command is sent
    std::optional<PacketKind> countedKind; // sets the kind selector and counts sent/failed
    std::optional<PacketNote> note;
    bool awaitsBeforeTransmit = true; // a gateway command awaits its answer once the frame left
};

// Either a command to send or the message that refuses it.
struct Outcome {
    std::optional<PageSend> send;
    std::string refusal; // UTF-8, shown when send is empty

    static Outcome Refuse(std::string message) { return {std::nullopt, std::move(message)}; }
    static Outcome Send(PageSend send) { return {std::move(send), {}}; }
};

inline constexpr const char* kInvalidHexMessage = "异常字符，请更正！";

} // namespace varno::page

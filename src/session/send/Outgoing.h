#pragma once

#include "protocol/OutgoingCommand.h"
#include "protocol/page/PageCommand.h"

#include <functional>
#include <optional>
#include <string>

// One send as it reaches the pipeline after the checks: what to echo and transmit, and
// what follows once it left.
struct Outgoing {
    enum class Framing {
        Link, // the active link adds its own (the UDP prefix)
        AsIs, // the bytes carry their own (the set-gateway-port frame)
    };

    std::string label;  // UTF-8 echo label
    varno::Bytes bytes; // a whole frame, or a command-bar row as it stands
    Framing framing = Framing::Link;
    varno::PostSend post;
    std::optional<varno::page::PacketNote> note;  // shown and recorded after the echo
    std::optional<varno::PacketKind> countedKind; // selects and counts the packet kind
    // Terminal commands await their answer from the moment they are echoed, even when
    // the datagram is then refused.
    bool awaitsBeforeTransmit = false;

    // A page command: its frame without link framing.
    static Outgoing Command(const varno::OutgoingCommand& command);
    // What a page's button built: its command, packet note and counted kind.
    static Outgoing Page(const varno::page::PageSend& send);
};

// What a view asks of the pipeline. The builder runs after both checks passed, reads the
// view's fields and may refuse or be cancelled (nothing comes back; the view said why).
struct SendRequest {
    enum class Gate { Check, Skip };

    std::function<std::optional<Outgoing>()> build;
    Gate gate = Gate::Check;

    static SendRequest Of(const varno::OutgoingCommand& command);
};

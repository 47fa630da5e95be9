#include "session/send/Outgoing.h"

Outgoing Outgoing::Command(const varno::OutgoingCommand& command) {
    Outgoing out;
    out.label = command.label;
    out.bytes = varno::BuildDownlinkFrame(command.header, command.payload);
    out.post = command.post;
    return out;
}

Outgoing Outgoing::Page(const varno::page::PageSend& send) {
    Outgoing out = Command(send.command);
    out.note = send.note;
    out.countedKind = send.countedKind;
    out.awaitsBeforeTransmit = send.awaitsBeforeTransmit;
    return out;
}

SendRequest SendRequest::Of(const varno::OutgoingCommand& command) {
    return {[command] { return std::optional<Outgoing>(Outgoing::Command(command)); }};
}

#pragma once

#include "protocol/Bytes.h"
#include "protocol/CommandCatalogue.h"

#include <optional>

namespace varno {

// What a downlink frame awaits once it left, as its buttons await it.
struct AwaitedAnswer {
    int pendingKind = 0;
    bool responseTimer = false;
};

// FRAME (without the UDP prefix) as a command-bar row or a script's hex sends it: when it is
// a whole downlink frame of a command that awaits an answer, the answer it awaits, paired by
// class and code as the dissector pairs them; nothing otherwise.
std::optional<AwaitedAnswer> AnswerAwaitedBy(ByteView frame);

// Whether FRAME is one whole downlink frame: start, counted length, checksum, end.
bool IsWholeDownlinkFrame(ByteView frame);
// The command table's entry for a whole downlink FRAME's class and code; null when none.
const CatalogueEntry* FindCatalogueEntry(ByteView frame);

} // namespace varno

#pragma once

#include "protocol/Bytes.h"
#include "protocol/page/PageTable.h"

#include <string>
#include <vector>

namespace varno::page {

// A press of a page's button as a view hands it over: the page by its runner name, the
// button by its id and the texts its fields show.
struct PressRequest {
    std::string page;
    int button = 0;
    std::vector<Field> fields;
};

// What came of a press, for the view to show.
struct PressResult {
    enum class Status {
        Sent,         // the frame left
        NotSent,      // built and echoed, but the link did not take it
        Edited,       // an editing button changed fields only
        Refused,      // a field's refusal, in refusal
        NeedsConfirm, // built; it goes once the operator confirms (ConfirmPress)
        NotAdmitted,  // no link or the gate said no; the prompt says why
        Unknown,      // no such page or button
    };
    Status status = Status::Unknown;
    std::vector<FieldEdit> edits; // clamps, the U sequence, edited fields
    std::string refusal;          // UTF-8
    Bytes frame;                  // as it went on the wire (Sent, NotSent)
    std::string echo;             // the echo label (UTF-8)
};

} // namespace varno::page

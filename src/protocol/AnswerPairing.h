#pragma once

#include "protocol/Bytes.h"

namespace varno {

// Whether UPLINK (a received 32-byte frame) is the gateway's answer to COMMAND (a whole
// downlink frame as sent, without the link's framing). The pairing the dissector makes: a
// command that awaits an answer (by class and code in the command catalogue) pairs with the
// data answer of its kind (or, for a frequency search, the procedure's end); any other
// command with the gateway's first letter answer (--OK--, --OD--, ...). A refusal
// (--ER--, --EQ--, --BY--) answers every command. Channel answers and whatever terminals
// report meanwhile answer none.
bool IsAnswerTo(ByteView command, ByteView uplink);

} // namespace varno

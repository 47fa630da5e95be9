// Must not compile: the protocol layer reaching up into the session's headers.
#include "session/transcript/LineKind.h"

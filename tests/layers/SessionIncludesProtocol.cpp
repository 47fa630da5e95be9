// Must compile: the session layer reading the protocol layer below it.
#include "protocol/Codes.h"

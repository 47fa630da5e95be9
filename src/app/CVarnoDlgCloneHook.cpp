// Where the decoder meets the clone transfer: what it reads of the transfer and the
// steps it asks for. No transfer runs yet, so the decoder sees an idle cursor and
// nothing is stepped.
#include "app/CVarnoDlg.h"

#include "protocol/uplink/UplinkDecoder.h"

varno::CloneCursor CVarnoDlg::cloneCursor() const {
    return {};
}

void CVarnoDlg::ApplyCloneEffects(const varno::CloneEffects& /*effects*/, varno::ByteView /*frame*/) {}

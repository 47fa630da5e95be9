// Where the decoder meets the clone transfer: what it reads of the transfer and the
// steps a received frame asks for.
#include "app/CVarnoDlg.h"

#include "app/CloneController.h"
#include "protocol/uplink/UplinkDecoder.h"

varno::CloneCursor CVarnoDlg::cloneCursor() const {
    return m_clone->cursor();
}

// Frames from either link go in; the transfer ignores what does not belong to it.
void CVarnoDlg::ApplyCloneEffects(const varno::CloneSteps& steps, varno::ByteView frame) {
    if (steps.storeFrame)
        m_clone->OnCloneFrame(frame);
    if (steps.readStep)
        m_clone->OnProcessEnd();
    if (steps.writeStep)
        m_clone->OnBasicAnswer(frame[9], frame[10]);
}

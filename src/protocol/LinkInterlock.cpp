#include "protocol/LinkInterlock.h"

namespace varno {

LinkControls LinkControlsFor(LinkMode mode, bool connected) {
    const bool udpUp = connected && mode == LinkMode::Udp;
    const bool serialUp = connected && mode == LinkMode::Serial;
    return {!serialUp, !udpUp, !udpUp && !serialUp, serialUp};
}

} // namespace varno

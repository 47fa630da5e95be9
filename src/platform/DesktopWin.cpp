#include "platform/Desktop.h"

namespace varno::platform {

bool DesktopAvailable() {
    return true;
}

} // namespace varno::platform

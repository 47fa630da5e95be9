#include "platform/ApiSocketFile.h"

namespace varno::platform {

// A local socket is a named pipe there: the name is the user's, and the system keeps no file.
std::string DefaultApiSocketPath() {
    return "varno-api";
}

SocketPathState ProbeSocketPath(const std::string&) {
    return SocketPathState::Free;
}

bool MakeOwnerFolder(const std::string&) {
    return true;
}

bool RestrictToOwner(const std::string&) {
    return true;
}

} // namespace varno::platform

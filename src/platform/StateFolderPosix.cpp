#include "platform/StateFolder.h"

#include <cstdlib>

namespace varno::platform {

std::string StateFolder(const std::string& name) {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/')
        return std::string(state) + "/" + name;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/state/" + name;
}

} // namespace varno::platform

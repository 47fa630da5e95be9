#pragma once

#include <string>

namespace varno::platform {

// Where a program keeps files for its user that are neither settings nor documents (UTF-8):
// $XDG_STATE_HOME/name, or ~/.local/state/name, on Linux; %LOCALAPPDATA%\name on Windows.
std::string StateFolder(const std::string& name);

} // namespace varno::platform

#pragma once

#include <string>

namespace varno::platform {

// Where the control API listens unless told (UTF-8): $XDG_RUNTIME_DIR/varno/api.sock, or
// ~/.local/state/varno/api.sock without a runtime folder; a pipe of the user's on Windows.
std::string DefaultApiSocketPath();

// What stands at a socket path now: nothing, a socket nobody listens on (a console that
// died), a socket a live program answers on, or something that is no socket at all.
enum class SocketPathState { Free, Stale, Live, NotSocket };
SocketPathState ProbeSocketPath(const std::string& path);

// The folder the socket goes into, made for the owner alone where it is missing; false when
// it cannot be made.
bool MakeOwnerFolder(const std::string& folder);
// Owner read and write only (0600); false when the mode cannot be set.
bool RestrictToOwner(const std::string& path);

} // namespace varno::platform

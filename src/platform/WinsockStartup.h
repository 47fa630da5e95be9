#pragma once

#include <string>

namespace varno::platform {

// Winsock needs starting once per process before its first call; later calls do nothing.
void StartWinsock();
// The system's words for a Winsock or Win32 error code, in UTF-8.
std::string SystemErrorText(int error);

} // namespace varno::platform

#pragma once

namespace varno::platform {

// Whether a window can be shown: on Linux a display (X11, Wayland) or a platform Qt was told to
// use (QT_QPA_PLATFORM); Windows always has its desktop.
bool DesktopAvailable();

} // namespace varno::platform

#pragma once

namespace varno::platform {

// Paths are UTF-8.

// 0 once the folder exists (made now or before), else the errno saying why not.
int MakeFolder(const char* path);
// 0 when this process may write the file (or, for a folder, make files in it), else the errno.
int WriteAccessError(const char* path, bool folder);

} // namespace varno::platform

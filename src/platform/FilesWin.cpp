#include "platform/Files.h"

#include <direct.h>
#include <io.h>

#include <cerrno>

namespace varno::platform {

int MakeFolder(const char* path) {
    return ::_mkdir(path) == 0 || errno == EEXIST ? 0 : errno;
}

// Windows folders have no search right; the runtime knows only existence, reading and writing.
int WriteAccessError(const char* path, bool) {
    constexpr int kWrite = 2;
    return ::_access(path, kWrite) == 0 ? 0 : errno;
}

} // namespace varno::platform

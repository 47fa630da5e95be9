#include "platform/Files.h"

#include "platform/WideText.h"

#include <direct.h>
#include <io.h>

#include <cerrno>

namespace varno::platform {

int MakeFolder(const char* path) {
    return ::_wmkdir(Wide(path).c_str()) == 0 || errno == EEXIST ? 0 : errno;
}

// Windows folders have no search right; the runtime knows only existence, reading and writing.
int WriteAccessError(const char* path, bool) {
    constexpr int kWrite = 2;
    return ::_waccess(Wide(path).c_str(), kWrite) == 0 ? 0 : errno;
}

} // namespace varno::platform

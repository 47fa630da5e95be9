#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace varno::platform {

int MakeFolder(const char* path) {
    return ::mkdir(path, 0777) == 0 || errno == EEXIST ? 0 : errno;
}

int WriteAccessError(const char* path, bool folder) {
    return ::access(path, folder ? W_OK | X_OK : W_OK) == 0 ? 0 : errno;
}

} // namespace varno::platform

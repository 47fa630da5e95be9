#include "platform/ApiSocketFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace varno::platform {

std::string DefaultApiSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
        return std::string(runtime) + "/varno/api.sock";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/state/varno/api.sock";
}

SocketPathState ProbeSocketPath(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? SocketPathState::Free : SocketPathState::NotSocket;
    if (!S_ISSOCK(status.st_mode))
        return SocketPathState::NotSocket;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return SocketPathState::NotSocket;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return SocketPathState::Live; // cannot tell: leave it alone
    const int connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int error = errno;
    close(probe);
    if (connected == 0)
        return SocketPathState::Live;
    return error == ECONNREFUSED ? SocketPathState::Stale : SocketPathState::Live;
}

bool MakeOwnerFolder(const std::string& folder) {
    std::string made;
    std::size_t start = 0;
    while (start <= folder.size()) {
        const std::size_t slash = folder.find('/', start);
        made = folder.substr(0, slash);
        start = slash == std::string::npos ? folder.size() + 1 : slash + 1;
        if (made.empty())
            continue;
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat status {};
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool RestrictToOwner(const std::string& path) {
    return chmod(path.c_str(), S_IRUSR | S_IWUSR) == 0;
}

} // namespace varno::platform

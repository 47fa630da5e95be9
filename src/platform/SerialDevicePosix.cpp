#include "platform/SerialDevice.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varno::platform {

std::string SerialDevicePath(const std::string& name) {
    return name.starts_with('/') ? name : "/dev/" + name;
}

bool SerialDeviceExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

SerialDeviceFacts ProbeSerialDevice(const std::string& path) {
    SerialDeviceFacts facts;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return facts;
    facts.exists = true;
    facts.directory = S_ISDIR(status.st_mode);
    facts.characterDevice = S_ISCHR(status.st_mode);
    facts.accessible = ::access(path.c_str(), R_OK | W_OK) == 0;
    return facts;
}

bool SerialLineHasRoom(std::intptr_t handle) {
    pollfd line{static_cast<int>(handle), POLLOUT, 0};
    return ::poll(&line, 1, 0) == 1 && (line.revents & POLLOUT);
}

} // namespace varno::platform

#include "platform/SerialDevice.h"

#include <windows.h>

#include <string_view>

namespace varno::platform {

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

} // namespace

std::string SerialDevicePath(const std::string& name) {
    return name.starts_with(kDevicePrefix) ? name.substr(kDevicePrefix.size()) : name;
}

// COM ports are DOS devices, not files: the file system cannot see them.
bool SerialDeviceExists(const std::string& path) {
    char target[512];
    return QueryDosDeviceA(SerialDevicePath(path).c_str(), target, sizeof target) != 0;
}

// Windows says only whether the port is there; whether it may be opened, only opening tells.
SerialDeviceFacts ProbeSerialDevice(const std::string& path) {
    SerialDeviceFacts facts;
    facts.exists = SerialDeviceExists(path);
    facts.characterDevice = facts.exists;
    facts.accessible = facts.exists;
    return facts;
}

// Writes are overlapped: the port queues them without waiting.
bool SerialLineHasRoom(std::intptr_t) {
    return true;
}

} // namespace varno::platform

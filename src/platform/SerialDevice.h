#pragma once

#include <cstdint>
#include <string>

namespace varno::platform {

// A serial port's name as the operator knows it, made whole: on Linux "ttyUSB0" is
// "/dev/ttyUSB0" and a path stays as it is; on Windows "\\.\COM12" is "COM12" and "COM3" stays.
std::string SerialDevicePath(const std::string& name);

// Whether a device of that name is there now (a device file on Linux, a DOS device on Windows).
bool SerialDeviceExists(const std::string& path);

// What the system says about a device, looked at after an opening failed.
struct SerialDeviceFacts {
    bool exists = false;
    bool directory = false;
    bool characterDevice = false;
    bool accessible = false; // readable and writable by this process
};
SerialDeviceFacts ProbeSerialDevice(const std::string& path);

// Whether the line behind an open port's handle takes more bytes now without waiting.
bool SerialLineHasRoom(std::intptr_t handle);

} // namespace varno::platform

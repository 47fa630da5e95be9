// A port's name as listed or typed, made whole the way the system names the device.
#include "platform/SerialDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* typed;
    const char* device;
};

#ifdef _WIN32
constexpr NameCase kNames[] = {
    {"COM3", "COM3"},
    {"\\\\.\\COM12", "COM12"},
    {"COM12", "COM12"},
};
#else
constexpr NameCase kNames[] = {
    {"ttyUSB0", "/dev/ttyUSB0"},
    {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    {"/dev/pts/3", "/dev/pts/3"},
};
#endif

TEST(SerialDeviceName, IsTheSystemsNameOfTheDevice) {
    for (const NameCase& c : kNames)
        EXPECT_EQ(varno::platform::SerialDevicePath(c.typed), c.device) << c.typed;
}

TEST(SerialDeviceName, AMissingDeviceIsNotThere) {
#ifdef _WIN32
    EXPECT_FALSE(varno::platform::SerialDeviceExists("COM250"));
#else
    EXPECT_FALSE(varno::platform::SerialDeviceExists("/dev/ttyVARNO-none"));
    // /dev/null is no serial port, so existence alone is what counts.
    EXPECT_TRUE(varno::platform::SerialDeviceExists("/dev/null"));
#endif
}

} // namespace

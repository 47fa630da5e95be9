#pragma once

#include <QSerialPort>
#include <QString>

namespace varno {

// What the file system says about a device path, looked at after an opening failed.
struct DeviceFacts {
    bool exists = false;
    bool directory = false;
    bool characterDevice = false;
    bool accessible = false; // readable and writable by this process
};

DeviceFacts ProbeDevice(const QString& devicePath);

// Why a serial port did not open, as the operator is told: the port's error, the
// system's text for it and the device. A busy device keeps the console's own
// "串口已占用！"; every other reason names the device.
QString SerialOpenFailureText(QSerialPort::SerialPortError error, const QString& systemText,
                              const QString& devicePath, const DeviceFacts& facts);

} // namespace varno

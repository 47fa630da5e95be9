#pragma once

#include "platform/SerialDevice.h"

#include <QSerialPort>
#include <QString>

namespace varno {

using DeviceFacts = platform::SerialDeviceFacts;

DeviceFacts ProbeDevice(const QString& devicePath);

// Why a serial port did not open, as the operator is told: the port's error, the
// system's text for it and the device. A busy device keeps the console's own
// "串口已占用！"; every other reason names the device.
QString SerialOpenFailureText(QSerialPort::SerialPortError error, const QString& systemText,
                              const QString& devicePath, const DeviceFacts& facts);

} // namespace varno

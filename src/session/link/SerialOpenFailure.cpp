#include "session/link/SerialOpenFailure.h"

namespace varno {

DeviceFacts ProbeDevice(const QString& devicePath) {
    return platform::ProbeSerialDevice(devicePath.toLocal8Bit().toStdString());
}

// Qt reports a missing device, a refused one and a locked one alike as errors of
// opening; the device's own state tells them apart.
QString SerialOpenFailureText(QSerialPort::SerialPortError error, const QString& systemText,
                              const QString& devicePath, const DeviceFacts& facts) {
    if (error == QSerialPort::DeviceNotFoundError || !facts.exists)
        return QStringLiteral("串口 %1 不存在！").arg(devicePath);
    if (facts.directory || !facts.characterDevice)
        return QStringLiteral("%1 不是串口设备！").arg(devicePath);
    if (!facts.accessible)
        return QStringLiteral("没有权限打开串口 %1！（请把用户加入 dialout 组）").arg(devicePath);
    if (error == QSerialPort::PermissionError)
        return QStringLiteral("串口已占用！");
    if (systemText.isEmpty())
        return QStringLiteral("串口 %1 打开失败！").arg(devicePath);
    return QStringLiteral("串口 %1 打开失败：%2").arg(devicePath, systemText);
}

} // namespace varno

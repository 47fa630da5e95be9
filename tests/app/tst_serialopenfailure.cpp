// Why a serial port did not open, as the operator reads it: the table of reasons, and the
// device facts looked up on real paths.
#include "session/link/SerialOpenFailure.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(QSerialPort::SerialPortError)

namespace {

varno::DeviceFacts Facts(bool exists, bool directory, bool characterDevice, bool accessible) {
    return {exists, directory, characterDevice, accessible};
}

} // namespace

class SerialOpenFailureTest : public QObject {
    Q_OBJECT
private slots:
    void reasons_data();
    void reasons();
    void probeTellsPathsApart();
};

void SerialOpenFailureTest::reasons_data() {
    QTest::addColumn<QSerialPort::SerialPortError>("error");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("directory");
    QTest::addColumn<bool>("characterDevice");
    QTest::addColumn<bool>("accessible");
    QTest::addColumn<QString>("shown");

    const QString notFound = QStringLiteral("串口 /dev/ttyUSB9 不存在！");
    QTest::newRow("missing") << QSerialPort::DeviceNotFoundError << "No such file or directory" << false
                             << false << false << false << notFound;
    // The node is there but no device answers behind it.
    QTest::newRow("no device behind the node")
        << QSerialPort::DeviceNotFoundError << "No such device" << true << false << true << true << notFound;
    QTest::newRow("directory") << QSerialPort::UnknownError << "Is a directory" << true << true << false
                               << true << QStringLiteral("/dev/ttyUSB9 不是串口设备！");
    QTest::newRow("plain file") << QSerialPort::UnsupportedOperationError << "Inappropriate ioctl for device"
                                << true << false << false << true
                                << QStringLiteral("/dev/ttyUSB9 不是串口设备！");
    QTest::newRow("no permission") << QSerialPort::PermissionError << "Permission denied" << true << false
                                   << true << false
                                   << QStringLiteral(
                                          "没有权限打开串口 /dev/ttyUSB9！（请把用户加入 dialout 组）");
    QTest::newRow("locked by another program")
        << QSerialPort::PermissionError << "Permission error while locking the device" << true << false
        << true << true << QStringLiteral("串口已占用！");
    QTest::newRow("busy") << QSerialPort::PermissionError << "Device or resource busy" << true << false
                          << true << true << QStringLiteral("串口已占用！");
    QTest::newRow("other failure") << QSerialPort::ResourceError << "Input/output error" << true << false
                                   << true << true
                                   << QStringLiteral("串口 /dev/ttyUSB9 打开失败：Input/output error");
    QTest::newRow("other failure without text") << QSerialPort::UnknownError << "" << true << false << true
                                                << true << QStringLiteral("串口 /dev/ttyUSB9 打开失败！");
}

void SerialOpenFailureTest::reasons() {
    QFETCH(QSerialPort::SerialPortError, error);
    QFETCH(QString, systemText);
    QFETCH(bool, exists);
    QFETCH(bool, directory);
    QFETCH(bool, characterDevice);
    QFETCH(bool, accessible);
    QFETCH(QString, shown);
    QCOMPARE(varno::SerialOpenFailureText(error, systemText, QStringLiteral("/dev/ttyUSB9"),
                                          Facts(exists, directory, characterDevice, accessible)),
             shown);
}

void SerialOpenFailureTest::probeTellsPathsApart() {
    QTemporaryDir folder;
    const varno::DeviceFacts missing = varno::ProbeDevice(folder.filePath(QStringLiteral("ttyUSB9")));
    QVERIFY(!missing.exists);
    const varno::DeviceFacts directory = varno::ProbeDevice(folder.path());
    QVERIFY(directory.exists && directory.directory && !directory.characterDevice);
    const varno::DeviceFacts null = varno::ProbeDevice(QStringLiteral("/dev/null"));
    QVERIFY(null.exists && !null.directory && null.characterDevice && null.accessible);
}

QTEST_MAIN(SerialOpenFailureTest)
#include "tst_serialopenfailure.moc"

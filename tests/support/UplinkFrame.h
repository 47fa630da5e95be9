#pragma once

#include <QByteArray>

// 32-byte uplink frame: lead, fraction, time stamp 12345678, type 0x70 (probe), a zero body.
inline QByteArray UplinkFrame(quint8 fraction) {
    QByteArray frame = QByteArray::fromHex("ED");
    frame.append(char(fraction));
    frame.append(QByteArray::fromHex("7856341270"));
    frame.append(QByteArray(25, '\0'));
    return frame;
}

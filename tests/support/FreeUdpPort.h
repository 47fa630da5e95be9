#pragma once

#include <QHostAddress>
#include <QUdpSocket>

// A UDP port nobody is bound to right now (the console binds 0.0.0.0); 0 when none was had.
inline quint16 FreeUdpPort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::AnyIPv4, 0))
        return 0;
    return probe.localPort();
}

#include "support/UdpConnect.h"

#include "app/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUdpSocket>

void ConnectUdpTo(MainWindow& window, quint16 gatewayPort) {
    QUdpSocket probe;
    QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 localPort = probe.localPort();
    probe.close();
    qobject_cast<QLineEdit*>(window.control(1009))->setText(QStringLiteral("127.0.0.1"));
    qobject_cast<QLineEdit*>(window.control(1010))->setText(QString::number(gatewayPort));
    qobject_cast<QLineEdit*>(window.control(1008))->setText(QString::number(localPort));
    qobject_cast<QPushButton*>(window.control(1005))->click();
}

/*
 * Connects by filling in the window's own fields and clicking its button, so the window's input
 * handling takes part.
 */
#include "support/UdpConnect.h"

#include "app/MainWindow.h"
#include "support/FreeUdpPort.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

void ConnectUdpTo(MainWindow& window, quint16 gatewayPort) {
    using namespace window_ids;
    const quint16 localPort = FreeUdpPort();
    // On failure QVERIFY leaves only this function; the caller carries on with the test marked as
    // failed.
    QVERIFY(localPort != 0);
    qobject_cast<QLineEdit*>(window.control(kRemoteAddress))->setText(QStringLiteral("127.0.0.1"));
    qobject_cast<QLineEdit*>(window.control(kRemotePort))->setText(QString::number(gatewayPort));
    qobject_cast<QLineEdit*>(window.control(kLocalPort))->setText(QString::number(localPort));
    qobject_cast<QPushButton*>(window.control(kConnect))->click();
}

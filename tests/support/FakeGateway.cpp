/*
 * Plays a UDP peer on a loopback socket; arriving datagrams are recorded only while the event loop
 * runs, which waiting for them takes care of, and replies leave from the same port.
 */
#include "support/FakeGateway.h"

#include <QNetworkDatagram>
#include <QTest>

FakeGateway::FakeGateway() {
    m_socket.bind(QHostAddress::LocalHost, 0);
    connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
        // One readyRead may stand for several datagrams, so the queue is emptied each time.
        while (m_socket.hasPendingDatagrams())
            m_received.append(m_socket.receiveDatagram().data());
    });
}

bool FakeGateway::WaitForDatagrams(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return m_received.size() >= count; }, timeoutMs);
}

void FakeGateway::Send(const QByteArray& datagram, quint16 consolePort) {
    m_socket.writeDatagram(datagram, QHostAddress::LocalHost, consolePort);
}

QByteArray HexBytes(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

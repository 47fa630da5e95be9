#pragma once

#include <QByteArray>
#include <QList>
#include <QUdpSocket>

// A gateway's network side on 127.0.0.1: records what arrives, sends what a test asks.
class FakeGateway : public QObject {
    Q_OBJECT
public:
    FakeGateway();

    quint16 port() const { return m_socket.localPort(); }
    // Datagrams received so far, oldest first.
    const QList<QByteArray>& received() const { return m_received; }
    void ClearReceived() { m_received.clear(); }
    // Waits up to timeoutMs until at least count datagrams arrived.
    bool WaitForDatagrams(int count, int timeoutMs = 10000);

    // Sends to the console on 127.0.0.1:consolePort.
    void Send(const QByteArray& datagram, quint16 consolePort);

private:
    QUdpSocket m_socket;
    QList<QByteArray> m_received;
};

// "ED 05 ..." → bytes.
QByteArray HexBytes(const char* text);

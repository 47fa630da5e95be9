#pragma once

#include "protocol/Bytes.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <deque>

// The UDP side of the console: one bound socket, one destination, and only the
// destination's datagrams handed on.
class UdpLink : public QObject {
    Q_OBJECT
public:
    explicit UdpLink(QObject* parent = nullptr);

    // Binds 0.0.0.0:port; false when the port is taken or invalid.
    bool Bind(quint16 port);
    void Close();
    bool bound() const { return m_socket.state() == QAbstractSocket::BoundState; }
    // Why the last Bind failed.
    QAbstractSocket::SocketError error() const { return m_socket.error(); }
    QString errorString() const { return m_socket.errorString(); }

    void SetDestination(const QHostAddress& address, quint16 port);
    const QHostAddress& destinationAddress() const { return m_address; }
    quint16 destinationPort() const { return m_port; }

    // One datagram to the destination; false when the system refused it.
    bool Send(const varno::Bytes& bytes);
    // The receive buffer actually granted by the kernel.
    int receiveBufferSize();

    static constexpr int kWantedReceiveBuffer = 4 * 1024 * 1024;

signals:
    void DatagramReceived(const QByteArray& datagram);

private:
    void Drain();
    void Deliver();

    static constexpr int kDeliverSliceMs = 5;

    QUdpSocket m_socket;
    std::deque<QByteArray> m_received; // taken from the socket, not yet handed on
    QTimer m_deliver;
    QHostAddress m_address{QHostAddress::Broadcast};
    quint16 m_port = 0;
};

#include "session/UdpLink.h"

#include "protocol/DownlinkFrame.h"
#include "session/CaptureRecorder.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QVariant>

UdpLink::UdpLink(QObject* parent) : varno::Link(parent) {
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpLink::Drain);
    m_deliver.setSingleShot(true);
    connect(&m_deliver, &QTimer::timeout, this, &UdpLink::Deliver);
}

bool UdpLink::Open(const QString& localPort) {
    return Bind(PortOfText(localPort));
}

varno::Bytes UdpLink::Framed(varno::ByteView frame) const {
    varno::Bytes out(varno::kUdpPrefix.begin(), varno::kUdpPrefix.end());
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

varno::Bytes UdpLink::GatewayPortFrame(std::string_view localAddress, std::string_view localPort) {
    return varno::BuildSetGatewayPortFrame(localAddress, localPort);
}

// The port and the system's reason, as the second line of the bind failure box.
QString UdpLink::BindFailureReason(quint16 port) const {
    QString reason;
    switch (m_socket.error()) {
    case QAbstractSocket::AddressInUseError:
        reason = QStringLiteral("端口已被其他程序占用");
        break;
    case QAbstractSocket::SocketAccessError:
        reason = QStringLiteral("没有权限使用该端口（1024 以下的端口需要特权）");
        break;
    default:
        reason = m_socket.errorString();
        break;
    }
    return QStringLiteral("本地端口 %1：%2").arg(port).arg(reason);
}

quint16 UdpLink::PortOfText(const QString& text) {
    return static_cast<quint16>(varno::LeadingDecimal(text.toStdU32String()) & 0xFFFF);
}

bool UdpLink::Bind(quint16 port) {
    Close();
    m_lastError.clear();
    if (!m_socket.bind(QHostAddress::AnyIPv4, port)) {
        m_lastError = BindFailureReason(port);
        return false;
    }
    // Bursts from the gateway outrun the default buffer; it only takes effect after bind.
    m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kWantedReceiveBuffer);
    return true;
}

void UdpLink::Close() {
    m_socket.close();
    m_received.clear();
    m_deliver.stop();
}

void UdpLink::SetPeer(const QString& address, const QString& port) {
    QHostAddress host;
    if (!host.setAddress(address.left(19)) || host.protocol() != QAbstractSocket::IPv4Protocol)
        host = QHostAddress::Broadcast;
    SetDestination(host, PortOfText(port));
}

void UdpLink::SetDestination(const QHostAddress& address, quint16 port) {
    m_address = address;
    m_port = port;
}

bool UdpLink::Send(const varno::Bytes& bytes) {
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const auto size = static_cast<qint64>(bytes.size());
    if (m_socket.writeDatagram(data, size, m_address, m_port) < 0)
        return false;
    varno::CaptureRecorder* capture = captureRecorder();
    if (capture && capture->isRecording()) {
        capture->recordUdp(LocalAddressTowards(m_address), m_socket.localPort(), m_address, m_port,
                           QByteArray(data, size));
    }
    return true;
}

QHostAddress UdpLink::LocalAddressTowards(const QHostAddress& destination) {
    if (destination == m_routeDestination && !m_routeSource.isNull())
        return m_routeSource;
    // Connecting a UDP socket sends nothing; it only asks the routing table.
    QUdpSocket probe;
    probe.connectToHost(destination, m_port ? m_port : 9);
    probe.waitForConnected(100);
    m_routeDestination = destination;
    m_routeSource =
        probe.state() == QAbstractSocket::ConnectedState ? probe.localAddress() : m_socket.localAddress();
    return m_routeSource;
}

// Everything waiting is taken from the kernel on each wake-up, so a burst never
// overflows the socket buffer; handing it on happens in short slices (Deliver), so
// timers and painting keep running while a burst is worked off.
void UdpLink::Drain() {
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        // An empty datagram carries nothing to count, decode or show.
        if (!datagram.isValid() || datagram.data().isEmpty())
            continue;
        // Only the gateway in the remote address box is listened to.
        if (!datagram.senderAddress().isEqual(m_address, QHostAddress::TolerantConversion))
            continue;
        varno::CaptureRecorder* capture = captureRecorder();
        if (capture && capture->isRecording()) {
            const QHostAddress local = datagram.destinationAddress().isNull()
                                           ? LocalAddressTowards(datagram.senderAddress())
                                           : datagram.destinationAddress();
            capture->recordUdp(datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()), local,
                               m_socket.localPort(), datagram.data());
        }
        m_received.push_back(datagram.data());
    }
    if (!m_received.empty() && !m_deliver.isActive())
        m_deliver.start(0);
}

void UdpLink::Deliver() {
    QElapsedTimer slice;
    slice.start();
    while (!m_received.empty() && slice.elapsed() < kDeliverSliceMs) {
        const QByteArray datagram = std::move(m_received.front());
        m_received.pop_front();
        emit Received(datagram);
    }
    if (!m_received.empty())
        m_deliver.start(0);
}

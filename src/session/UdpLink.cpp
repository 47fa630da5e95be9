#include "session/UdpLink.h"

#include "protocol/DownlinkFrame.h"
#include "session/CaptureRecorder.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QVariant>

UdpLink::UdpLink(QObject* parent) : varno::Link(parent) {
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpLink::Drain);
    connect(&m_queue, &ReceiveQueue::unitReady, this, &varno::Link::received);
    connect(&m_queue, &ReceiveQueue::dropped, this, &varno::Link::dropped);
    m_kernelDropsPoll.setInterval(kKernelDropsPollMs);
    connect(&m_kernelDropsPoll, &QTimer::timeout, this, &UdpLink::ReportKernelDrops);
}

bool UdpLink::Open(const QString& localPort) {
    return Bind(PortOfText(localPort));
}

varno::Bytes UdpLink::Framed(varno::ByteView frame) const {
    varno::Bytes out(varno::kUdpPrefix.size() + frame.size());
    // The inner copy returns the position just past the prefix, which is where the frame goes.
    std::copy(frame.begin(), frame.end(),
              std::copy(varno::kUdpPrefix.begin(), varno::kUdpPrefix.end(), out.begin()));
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
    // A number above 65535 keeps its low 16 bits: 70000 becomes 4464.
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
    m_kernelDrops = KernelDrops(m_socket.localPort()).value_or(0);
    m_kernelDropsPoll.start();
    return true;
}

void UdpLink::Close() {
    ReportKernelDrops();
    m_kernelDropsPoll.stop();
    m_socket.close();
    m_queue.Clear();
}

void UdpLink::SetPeer(const QString& address, const QString& port) {
    QHostAddress host;
    // Just the first 19 characters are parsed; text that is no address, or an IPv6 one, falls back
    // to 255.255.255.255.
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

// A wake-up takes what waits in the kernel for a bounded time (the rest raises the next
// wake-up), so a sender faster than the console cannot hold the event loop; the queue
// behind it is bounded too and counts what it drops.
void UdpLink::Drain() {
    QElapsedTimer slice;
    slice.start();
    while (m_socket.hasPendingDatagrams() && slice.elapsed() < kDrainSliceMs) {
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
        m_queue.PushDatagram(datagram.data());
    }
}

void UdpLink::ReportKernelDrops() {
    if (!isOpen())
        return;
    const std::optional<qint64> drops = KernelDrops(m_socket.localPort());
    if (!drops || *drops <= m_kernelDrops)
        return;
    const qint64 fresh = *drops - m_kernelDrops;
    m_kernelDrops = *drops;
    emit dropped(fresh);
}

// Rows read "sl local_address rem_address st tx_queue:rx_queue ... drops"; the local
// address is hex "0100007F:1F90", the drops the last column.
std::optional<qint64> UdpLink::KernelDrops(quint16 port) {
    QFile table(QStringLiteral("/proc/net/udp"));
    if (port == 0 || !table.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // The colon and the padding to four digits make the whole port match: 80 is sought as ":0050",
    // 8080 as ":1F90".
    const QByteArray wanted = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    table.readLine(); // the heading
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        // simplified() folds the column padding into single spaces, so the split gives one field
        // per column; a row with too few columns is skipped, since its last field would not be the
        // drops.
        if (fields.size() < 13 || !fields[1].endsWith(wanted))
            continue;
        bool ok = false;
        const qint64 drops = fields.last().toLongLong(&ok);
        if (ok)
            return drops;
    }
    return std::nullopt;
}

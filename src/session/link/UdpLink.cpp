#include "session/link/UdpLink.h"

#include "protocol/DownlinkFrame.h"
#include "session/recording/CaptureRecorder.h"

#include <QFile>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

UdpLink::UdpLink(QObject* parent) : varno::Link(parent) {
    connect(&m_queue, &ReceiveQueue::unitReady, this, &varno::Link::received);
    connect(&m_queue, &ReceiveQueue::dropped, this, &varno::Link::dropped);
    m_kernelDropsPoll.setInterval(kKernelDropsPollMs);
    connect(&m_kernelDropsPoll, &QTimer::timeout, this, &UdpLink::ReportKernelDrops);
}

UdpLink::~UdpLink() {
    Close();
}

bool UdpLink::Open(const QString& localPort) {
    return Bind(PortOfText(localPort));
}

varno::Bytes UdpLink::Framed(varno::ByteView frame) const {
    varno::Bytes out(varno::kUdpPrefix.size() + frame.size());
    std::copy(frame.begin(), frame.end(),
              std::copy(varno::kUdpPrefix.begin(), varno::kUdpPrefix.end(), out.begin()));
    return out;
}

varno::Bytes UdpLink::GatewayPortFrame(std::string_view localAddress, std::string_view localPort) {
    return varno::BuildSetGatewayPortFrame(localAddress, localPort);
}

// The port and the system's reason, as the second line of the bind failure box.
QString UdpLink::BindFailureReason(quint16 port, int error) {
    QString reason;
    switch (error) {
    case EADDRINUSE:
        reason = QStringLiteral("端口已被其他程序占用");
        break;
    case EACCES:
        reason = QStringLiteral("没有权限使用该端口（1024 以下的端口需要特权）");
        break;
    default:
        reason = QString::fromLocal8Bit(std::strerror(error));
        break;
    }
    return QStringLiteral("本地端口 %1：%2").arg(port).arg(reason);
}

quint16 UdpLink::PortOfText(const QString& text) {
    return static_cast<quint16>(varno::LeadingDecimal(text.toStdU32String()) & 0xFFFF);
}

// Broadcast is allowed (a destination box that is no address broadcasts); the address each
// datagram came to is asked for, for the capture.
bool UdpLink::Bind(quint16 port) {
    Close();
    m_lastError.clear();
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        m_lastError = BindFailureReason(port, errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    // Bursts from the gateway outrun the default buffer.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kWantedReceiveBuffer, sizeof kWantedReceiveBuffer);
    socklen_t length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    m_fd = fd;
    m_localPort = ntohs(local.sin_port);
    m_kernelDrops = KernelDrops(m_localPort).value_or(0);
    m_kernelDropsPoll.start();
    StartReading();
    return true;
}

void UdpLink::StartReading() {
    m_receiver = std::make_unique<varno::UdpReceiver>(
        m_fd, [this](varno::UdpReceiver::Datagram&& datagram) { Take(std::move(datagram)); });
}

void UdpLink::SetCaptureRecorder(varno::CaptureRecorder* recorder) {
    m_receiver.reset();
    varno::Link::SetCaptureRecorder(recorder);
    if (isOpen())
        StartReading();
}

void UdpLink::Close() {
    ReportKernelDrops();
    m_kernelDropsPoll.stop();
    m_receiver.reset();
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_localPort = 0;
    m_queue.Clear();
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
    bool ipv4 = false;
    const quint32 listened = address.toIPv4Address(&ipv4);
    m_listenedTo = ipv4 ? listened : 0xFFFFFFFF;
    m_listenedPort = port;
}

bool UdpLink::Send(const varno::Bytes& bytes) {
    bool ipv4 = false;
    const quint32 address = m_address.toIPv4Address(&ipv4);
    if (m_fd < 0 || !ipv4)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(m_port);
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    varno::CaptureRecorder* capture = captureRecorder();
    const bool recording = capture && capture->isRecording();
    const QHostAddress from = recording ? LocalAddressTowards(m_address) : QHostAddress();
    // The answer, read on the other thread, must not reach the capture ahead of its query.
    const std::lock_guard order(m_captureOrder);
    if (sendto(m_fd, data, bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
        return false;
    if (recording)
        capture->recordUdp(from, m_localPort, m_address, m_port,
                           QByteArray(data, static_cast<qsizetype>(bytes.size())));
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
        probe.state() == QAbstractSocket::ConnectedState ? probe.localAddress() : QHostAddress::AnyIPv4;
    return m_routeSource;
}

// Only the remote address is listened to; an empty datagram carries nothing to count, decode
// or show. Another port of that address (a second gateway on the host) is handed on marked
// with its port, unless only the remote port is wanted.
void UdpLink::Take(varno::UdpReceiver::Datagram&& datagram) {
    if (datagram.bytes.isEmpty() || datagram.sender != m_listenedTo)
        return;
    const quint16 otherPort = datagram.senderPort == m_listenedPort ? 0 : datagram.senderPort;
    if (otherPort != 0 && m_remotePortOnly)
        return;
    varno::CaptureRecorder* capture = captureRecorder();
    if (capture && capture->isRecording()) {
        const std::lock_guard order(m_captureOrder);
        capture->recordUdp(QHostAddress(datagram.sender), datagram.senderPort,
                           QHostAddress(datagram.destination), m_localPort, datagram.bytes);
    }
    m_queue.PushDatagram(datagram.bytes, otherPort);
}

void UdpLink::ReportKernelDrops() {
    if (!isOpen())
        return;
    const std::optional<qint64> drops = KernelDrops(m_localPort);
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
    const QByteArray wanted = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    table.readLine(); // the heading
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 13 || !fields[1].endsWith(wanted))
            continue;
        bool ok = false;
        const qint64 drops = fields.last().toLongLong(&ok);
        if (ok)
            return drops;
    }
    return std::nullopt;
}

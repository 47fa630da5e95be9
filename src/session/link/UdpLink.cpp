#include "session/link/UdpLink.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/LinkFields.h"
#include "session/recording/CaptureRecorder.h"

#include <QUdpSocket>

#include <algorithm>
#include <mutex>
#include <utility>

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
QString UdpLink::BindFailureReason(quint16 port, const varno::platform::BoundSocket& failure) {
    QString reason;
    switch (failure.error) {
    case varno::platform::SocketError::AddressInUse:
        reason = QStringLiteral("端口已被其他程序占用");
        break;
    case varno::platform::SocketError::AccessDenied:
        reason = QStringLiteral("没有权限使用该端口（1024 以下的端口需要特权）");
        break;
    default:
        reason = QString::fromStdString(failure.reason);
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
    // Bursts from the gateway outrun the default buffer.
    const varno::platform::BoundSocket bound = varno::platform::BindUdp(
        0, port, {.broadcast = true,
                    .destinationInfo = true,
                    .receiveBuffer = kWantedReceiveBuffer,
                    .reportUnreachable = true});
    if (bound.socket == varno::platform::kNoWaitable) {
        m_lastError = BindFailureReason(port, bound);
        return false;
    }
    m_socket = bound.socket;
    m_localPort = bound.port;
    m_kernelDrops = KernelDrops(m_localPort).value_or(0);
    m_kernelDropsPoll.start();
    StartReading();
    return true;
}

void UdpLink::StartReading() {
    m_receiver = std::make_unique<varno::platform::UdpReceiver>(
        m_socket, [this](const varno::platform::UdpReceiver::Datagram& datagram) { Take(datagram); },
        [this](std::uint32_t address, std::uint16_t port) { NoteRefusal(address, port); });
}

// On the reading thread: the refusal passes under the lock, the wake by name through Qt.
void UdpLink::NoteRefusal(std::uint32_t address, std::uint16_t port) {
    {
        const std::lock_guard lock(m_refusalLock);
        const bool posted = m_refusal.has_value();
        m_refusal = {address, port};
        if (posted)
            return;
    }
    QMetaObject::invokeMethod(this, "TakeRefusal", Qt::QueuedConnection);
}

// Only the destination's refusal counts; one for an earlier destination is history.
void UdpLink::TakeRefusal() {
    std::pair<std::uint32_t, std::uint16_t> refusal;
    {
        const std::lock_guard lock(m_refusalLock);
        if (!m_refusal)
            return;
        refusal = *std::exchange(m_refusal, std::nullopt);
    }
    bool ipv4 = false;
    if (m_address.toIPv4Address(&ipv4) == refusal.first && ipv4 && refusal.second == m_port)
        emit refused(QStringLiteral("%1:%2").arg(m_address.toString()).arg(m_port));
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
    varno::platform::CloseSocket(m_socket);
    m_socket = varno::platform::kNoWaitable;
    m_localPort = 0;
    m_queue.Clear();
}

// Read as 连接 checks it, so "010.0.0.1" goes to 10.0.0.1 as it was accepted, never to octal 8.
void UdpLink::SetPeer(const QString& address, const QString& port) {
    const auto dotted = varno::ParseIpv4(address.left(19).toStdString());
    const QHostAddress host = dotted
                                  ? QHostAddress(quint32((*dotted)[0]) << 24 | quint32((*dotted)[1]) << 16 |
                                                 quint32((*dotted)[2]) << 8 | (*dotted)[3])
                                  : QHostAddress(QHostAddress::Broadcast);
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
    if (!isOpen() || !ipv4)
        return false;
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    varno::CaptureRecorder* capture = captureRecorder();
    const bool recording = capture && capture->isRecording();
    const QHostAddress from = recording ? LocalAddressTowards(m_address) : QHostAddress();
    // The answer, read on the other thread, must not reach the capture ahead of its query.
    const std::lock_guard order(m_captureOrder);
    if (!varno::platform::SendUdp(m_socket, data, bytes.size(), address, m_port))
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
void UdpLink::Take(const varno::platform::UdpReceiver::Datagram& datagram) {
    if (datagram.size == 0 || datagram.sender != m_listenedTo)
        return;
    const quint16 otherPort = datagram.senderPort == m_listenedPort ? 0 : datagram.senderPort;
    if (otherPort != 0 && m_remotePortOnly)
        return;
    const QByteArray bytes(datagram.data, static_cast<qsizetype>(datagram.size));
    varno::CaptureRecorder* capture = captureRecorder();
    if (capture && capture->isRecording()) {
        const std::lock_guard order(m_captureOrder);
        capture->recordUdp(QHostAddress(datagram.sender), datagram.senderPort,
                           QHostAddress(datagram.destination), m_localPort, bytes);
    }
    m_queue.PushDatagram(bytes, otherPort);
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

std::optional<qint64> UdpLink::KernelDrops(quint16 port) {
    return varno::platform::KernelUdpDrops(port);
}

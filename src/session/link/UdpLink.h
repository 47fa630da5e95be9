#pragma once

#include "platform/UdpReceiver.h"
#include "platform/UdpSocket.h"
#include "session/link/Link.h"
#include "session/receive/ReceiveQueue.h"

#include <QHostAddress>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

// The UDP side of the console: one bound socket, one destination, and only the
// destination's datagrams handed on. Command frames go out behind 4E 54 55. The socket is
// read on a thread of its own into the bounded queue; the queue hands on here.
class UdpLink : public varno::Link {
    Q_OBJECT
public:
    explicit UdpLink(QObject* parent = nullptr);
    ~UdpLink() override;

    // The local port as typed (its leading decimal number).
    bool Open(const QString& localPort) override;
    void Close() override;
    bool isOpen() const override { return m_socket != varno::platform::kNoWaitable; }
    varno::LinkMode mode() const override { return varno::LinkMode::Udp; }
    varno::Bytes Framed(varno::ByteView frame) const override;
    bool Transmit(const varno::Bytes& bytes) override { return Send(bytes); }
    // Where datagrams go and whose are listened to; a box that is no IPv4 address broadcasts.
    void SetPeer(const QString& address, const QString& port) override;
    // The reading thread records too, so it pauses while the recorder changes.
    void SetCaptureRecorder(varno::CaptureRecorder* recorder) override;

    // Binds 0.0.0.0:port; false when the port is taken or invalid, lastError() saying why.
    bool Bind(quint16 port);
    // The port bound (the system's pick when 0 was asked); 0 while closed.
    quint16 localPort() const { return m_localPort; }
    QString lastError() const override { return m_lastError; }

    // The frame that tells the gateway where the console listens; it has a prefix of its own.
    static varno::Bytes GatewayPortFrame(std::string_view localAddress, std::string_view localPort);
    // A port box's number, as the gateway reads it.
    static quint16 PortOfText(const QString& text);

    void SetDestination(const QHostAddress& address, quint16 port);
    // 只接收远端端口: datagrams from another port of the remote address are dropped instead
    // of handed on marked with their port.
    void SetRemotePortOnly(bool only) { m_remotePortOnly = only; }
    bool remotePortOnly() const { return m_remotePortOnly; }

    // One datagram to the destination; false when the system refused it.
    bool Send(const varno::Bytes& bytes);

    static constexpr int kWantedReceiveBuffer = 4 * 1024 * 1024;

    // The system's count of datagrams it dropped for the socket bound to this port
    // (on Linux /proc/net/udp); nullopt when the system does not say.
    static std::optional<qint64> KernelDrops(quint16 port);

private:
    // On the reading thread: the destination's datagrams into the capture and the queue.
    void Take(const varno::platform::UdpReceiver::Datagram& datagram);
    void NoteRefusal(std::uint32_t address, std::uint16_t port);
    Q_INVOKABLE void TakeRefusal();
    void StartReading();
    static QString BindFailureReason(quint16 port, const varno::platform::BoundSocket& failure);
    // The address the system sends from towards the destination (the socket itself is bound
    // to every address); looked up once per destination, only while a capture runs.
    QHostAddress LocalAddressTowards(const QHostAddress& destination);
    void ReportKernelDrops();

    static constexpr int kKernelDropsPollMs = 1000;

    varno::platform::Waitable m_socket = varno::platform::kNoWaitable;
    quint16 m_localPort = 0;
    std::unique_ptr<varno::platform::UdpReceiver> m_receiver;
    std::atomic<quint32> m_listenedTo{0xFFFFFFFF}; // the destination, for the reading thread
    std::atomic<quint16> m_listenedPort{0};
    std::atomic<bool> m_remotePortOnly{false};
    std::mutex m_captureOrder;  // a send and its record, against a received datagram's record
    ReceiveQueue m_queue{this}; // taken from the socket, not yet handed on
    QTimer m_kernelDropsPoll;
    qint64 m_kernelDrops = 0;
    QHostAddress m_address{QHostAddress::Broadcast};
    quint16 m_port = 0;
    QString m_lastError;
    std::mutex m_refusalLock;
    std::optional<std::pair<std::uint32_t, std::uint16_t>> m_refusal; // not yet taken: address, port
    QHostAddress m_routeDestination;
    QHostAddress m_routeSource;
};

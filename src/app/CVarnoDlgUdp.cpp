// UDP link: connect and disconnect, received datagrams, the set-gateway-port frame.
#include "app/CVarnoDlg.h"

#include "link/SendGate.h"
#include "link/UdpLink.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr int kDatagramCapacity = 115200;

quint16 PortOf(const QLineEdit* box) {
    return static_cast<quint16>(varno::LeadingDecimal(box->text().toStdU32String()) & 0xFFFF);
}

// The second line of the bind failure box: the port and the system's reason.
QString BindFailureReason(quint16 port, const UdpLink& link) {
    QString reason;
    switch (link.error()) {
    case QAbstractSocket::AddressInUseError:
        reason = QStringLiteral("端口已被其他程序占用");
        break;
    case QAbstractSocket::SocketAccessError:
        reason = QStringLiteral("没有权限使用该端口（1024 以下的端口需要特权）");
        break;
    default:
        reason = link.errorString();
        break;
    }
    return QStringLiteral("本地端口 %1：%2").arg(port).arg(reason);
}

} // namespace

void CVarnoDlg::RefreshRemoteAddress() {
    LoadRemoteAddress();
    SetResultIndicator(QStringLiteral("无"));
}

// The boxes alone say where datagrams go and whose are listened to.
void CVarnoDlg::LoadRemoteAddress() {
    QHostAddress address;
    if (!address.setAddress(m_remoteAddress->text().left(19)) ||
        address.protocol() != QAbstractSocket::IPv4Protocol)
        address = QHostAddress::Broadcast;
    m_udp->SetDestination(address, PortOf(m_remotePort));
}

void CVarnoDlg::OnUdpConnectClicked() {
    if (m_connected) {
        m_connected = false;
        m_connectButton->setText(QStringLiteral("连接"));
        m_serialButton->setEnabled(true);
        control(1130)->setEnabled(true);
        m_udp->Close();
        return;
    }
    // Only the boxes' gateway is listened to, from the first datagram on.
    RefreshRemoteAddress();
    const quint16 port = PortOf(m_localPort);
    // A port that cannot be bound leaves the link down: nothing may go out from
    // another port the gateway would not answer to.
    if (!m_udp->Bind(port)) {
        varno::ShowPrompt(this, QStringLiteral("绑定套接字失败！\n") + BindFailureReason(port, *m_udp));
        return;
    }
    m_connected = true;
    m_connectButton->setText(QStringLiteral("已连接"));
    m_linkMode = varno::LinkMode::Udp;
    m_serialButton->setEnabled(false);
    control(1130)->setEnabled(false);
    m_watchdog.start();
    m_gate->SetBusy(false);
    m_gate->SetBusyMessage(QString());
}

void CVarnoDlg::OnDatagram(const QByteArray& datagram) {
    if (!m_connected)
        return;
    if (datagram.size() >= kDatagramCapacity) {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QStringLiteral("长度超出！"),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(datagram.constData());
    const varno::ByteView bytes(data, static_cast<std::size_t>(datagram.size()));
    AddReceiveCount(static_cast<int>(bytes.size()));
    DecodeReceivedFrame(bytes);
    AppendToDisplayLog(QStringLiteral("\r\n") + QString::fromLatin1(varno::BytesToHexText(bytes)),
                       varno::LineKind::ReceivedHex);
}

void CVarnoDlg::OnSetGatewayPortClicked() {
    if (!CheckLink())
        return;
    const varno::Bytes frame = varno::BuildSetGatewayPortFrame(m_localAddress->text().toStdString(),
                                                               m_localPort->text().toStdString());
    EchoSentFrame(static_cast<int>(frame.size()), &frame, QString());
    if (!m_udp->Send(frame))
        varno::ShowPrompt(this, QStringLiteral("发送失败！"));
}

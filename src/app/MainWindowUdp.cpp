// UDP link: connect and disconnect, the set-gateway-port frame.
#include "app/MainWindow.h"

#include "session/Link.h"
#include "widgets/MessageBoxes.h"

#include <QLineEdit>
#include <QPushButton>

void MainWindow::OnUdpConnectClicked() {
    if (m_session->connected()) {
        m_connectButton->setText(QStringLiteral("连接"));
        m_serialButton->setEnabled(true);
        control(1130)->setEnabled(true);
        m_session->DisconnectUdp();
        ShowLinkState();
        return;
    }
    if (!m_session->ConnectUdp(m_localPort->text())) {
        // A port that cannot be bound leaves the link down: nothing may go out from
        // another port the gateway would not answer to.
        varno::ShowPrompt(this, QStringLiteral("绑定套接字失败！\n") + m_session->udpLink().lastError());
        return;
    }
    m_connectButton->setText(QStringLiteral("已连接"));
    m_serialButton->setEnabled(false);
    control(1130)->setEnabled(false);
    ShowLinkState();
}

void MainWindow::OnSetGatewayPortClicked() {
    m_session->SendGatewayPort(m_localAddress->text(), m_localPort->text());
}

#include "app/UdpPanel.h"

#include "app/WindowControls.h"
#include "protocol/CommandCatalogue.h"
#include "session/ConsoleSession.h"
#include "session/Engine.h"
#include "session/link/Link.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>

namespace {

const QString kRemoteAddressKey = QStringLiteral("link/remoteAddress");
const QString kRemotePortKey = QStringLiteral("link/remotePort");
const QString kRemotePortOnlyKey = QStringLiteral("link/remotePortOnly");
const QString kLocalPortKey = QStringLiteral("link/localPort");

QLineEdit* NewAddressBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    static const QRegularExpression dotted(QStringLiteral(R"((\d{1,3}(\.\d{0,3}){0,3})?)"));
    box->setValidator(new QRegularExpressionValidator(dotted, box));
    box->setMinimumWidth(120);
    return box;
}

void RestoreText(const QSettings& settings, const QString& key, QLineEdit* box) {
    if (settings.contains(key))
        box->setText(settings.value(key).toString());
}

} // namespace

UdpPanel::UdpPanel(Engine& engine, WindowControls& controls, QWidget* parent)
    : QGroupBox(QStringLiteral("网络设置"), parent), m_engine(engine), m_session(engine.session()) {
    using namespace window_ids;
    m_localAddress = controls.Add(kLocalAddress, NewAddressBox(this));
    m_localPort = controls.Add(kLocalPort, NewPortBox(this));
    m_connect = controls.Add(kConnect, new QPushButton(QStringLiteral("连接"), this));
    m_remoteAddress = controls.Add(kRemoteAddress, NewAddressBox(this));
    m_remotePort = controls.Add(kRemotePort, NewPortBox(this));
    m_setGatewayPort =
        controls.Add(kSetGatewayPort, new QPushButton(QString::fromUtf8(varno::kSetGatewayPortName), this));
    // Local and remote side on a line each, so the window still fits a 1 024-px screen.
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("本地地址"), this), 0, 0);
    grid->addWidget(m_localAddress, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("本地端口"), this), 0, 2);
    grid->addWidget(m_localPort, 0, 3);
    grid->addWidget(m_connect, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("远端地址"), this), 1, 0);
    grid->addWidget(m_remoteAddress, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("远端端口"), this), 1, 2);
    grid->addWidget(m_remotePort, 1, 3);
    grid->addWidget(m_setGatewayPort, 1, 4);
    m_remotePortOnly = new QCheckBox(QStringLiteral("只接收远端端口"), this);
    m_remotePortOnly->setObjectName(QStringLiteral("remotePortOnly"));
    m_remotePortOnly->setToolTip(QStringLiteral("不选时，远端地址其他端口的数据也显示，并标出端口"));
    grid->addWidget(m_remotePortOnly, 2, 1, 1, 3);
    connect(m_remotePortOnly, &QCheckBox::toggled, this,
            [this](bool only) { m_engine.Run([this, only] { m_session.SetRemotePortOnly(only); }); });
    connect(m_connect, &QPushButton::clicked, this, &UdpPanel::OnConnectClicked);
    connect(m_setGatewayPort, &QPushButton::clicked, this, [this] {
        const QString address = m_localAddress->text();
        const QString port = m_localPort->text();
        m_engine.Run([this, address, port] { m_session.SendGatewayPort(address, port); });
    });
    // The destination boxes are read when a send uses them.
    const auto destination = [this] {
        const QString address = m_remoteAddress->text();
        const QString port = m_remotePort->text();
        m_engine.Run([this, address, port] { m_session.SetDestination(address, port); });
    };
    connect(m_remoteAddress, &QLineEdit::textChanged, this, destination);
    connect(m_remotePort, &QLineEdit::textChanged, this, destination);
    FillLocalAddress();
    m_localPort->setText(QStringLiteral("3100"));
    m_remotePort->setText(QStringLiteral("3100"));
}

void UdpPanel::OnConnectClicked() {
    if (m_session.connected()) {
        m_connect->setText(QStringLiteral("连接"));
        m_engine.Run([this] { m_session.DisconnectUdp(); });
        emit linkToggled(false);
        return;
    }
    const auto [bound, error] = m_engine.Try(
        [this, port = m_localPort->text()](QString* reason) { return m_session.ConnectUdp(port, reason); });
    if (!bound) {
        // A port that cannot be bound leaves the link down: nothing may go out from
        // another port the gateway would not answer to.
        varno::ShowPrompt(window(), QStringLiteral("绑定套接字失败！\n") + error);
        return;
    }
    m_connect->setText(QStringLiteral("已连接"));
    emit linkToggled(true);
}

void UdpPanel::SetSerialOpen(bool open) {
    m_connect->setEnabled(!open);
    m_setGatewayPort->setEnabled(!open);
}

QString UdpPanel::LinkText() const {
    return ConsoleStatusBar::UdpLinkText(m_localAddress->text(), m_localPort->text(), m_remoteAddress->text(),
                                         m_remotePort->text());
}

void UdpPanel::FillLocalAddress() {
    QString address;
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& candidate : info.addresses()) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
            address = candidate.toString();
            break;
        }
    }
    m_localAddress->setText(address);
    m_remoteAddress->setText(address);
}

void UdpPanel::Restore(const QSettings& settings) {
    RestoreText(settings, kRemoteAddressKey, m_remoteAddress);
    RestoreText(settings, kRemotePortKey, m_remotePort);
    RestoreText(settings, kLocalPortKey, m_localPort);
    m_remotePortOnly->setChecked(settings.value(kRemotePortOnlyKey, false).toBool());
}

void UdpPanel::Store(QSettings& settings) const {
    settings.setValue(kRemoteAddressKey, m_remoteAddress->text());
    settings.setValue(kRemotePortKey, m_remotePort->text());
    settings.setValue(kLocalPortKey, m_localPort->text());
    settings.setValue(kRemotePortOnlyKey, m_remotePortOnly->isChecked());
}

/*
 * Builds the network settings group, keeps the client's UDP destination in step with the remote
 * boxes, and connects or disconnects the UDP link. Edits to the remote address or port go to the
 * client at once, while the local port is handed over only on connecting, after CheckFields has
 * passed. The button text follows the link through OnConnectClicked and ShowLink. Restore and
 * Store move the box contents from and to QSettings, and the connections made in the constructor
 * pass restored values on to the client.
 */
#include "app/UdpPanel.h"

#include "app/NumberSettings.h"
#include "app/StoredSettings.h"
#include "app/WindowControls.h"
#include "protocol/CommandCatalogue.h"
#include "protocol/LinkFields.h"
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

const QString kPortRule =
    QStringLiteral("应为 %1 到 %2 的整数").arg(varno::kLowestPort).arg(varno::kHighestPort);

QLineEdit* NewAddressBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    static const QRegularExpression dotted(QStringLiteral(R"((\d{1,3}(\.\d{0,3}){0,3})?)"));
    box->setValidator(new QRegularExpressionValidator(dotted, box));
    box->setMinimumWidth(120);
    return box;
}

bool IsPort(const QLineEdit* box) {
    return varno::ParsePort(box->text().toStdString()).has_value();
}

bool IsAddress(const QLineEdit* box) {
    return varno::ParseIpv4(box->text().toStdString()).has_value();
}

// One row of the check in CheckFields: the box, its label for the message, the test it must pass
// and the wording of what is expected.
struct FieldRule {
    QLineEdit* box;
    const char* name;
    bool (*valid)(const QLineEdit*);
    QString rule;
};

} // namespace

UdpPanel::UdpPanel(varno::client::ConsoleClient& client, WindowControls& controls, QWidget* parent)
    : QGroupBox(QStringLiteral("网络设置"), parent), m_client(client) {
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
    // Three rows in the height the two had, so the pages below keep theirs.
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(grid->contentsMargins().left(), 2, grid->contentsMargins().right(), 2);
    // toggled fires only when the tick changes, so setting the box to the state it already has
    // sends nothing to the client.
    connect(m_remotePortOnly, &QCheckBox::toggled, this,
            [this](bool only) { m_client.Do(varno::client::SetRemotePortOnly{only}); });
    connect(m_connect, &QPushButton::clicked, this, &UdpPanel::OnConnectClicked);
    connect(m_setGatewayPort, &QPushButton::clicked, this, [this] {
        const QString address = m_localAddress->text();
        const QString port = m_localPort->text();
        m_client.Do(varno::client::SendGatewayPort{address, port});
    });
    // The destination boxes are read when a send uses them.
    const auto destination = [this] {
        // Both boxes are sent on a change to either, unchecked and as typed, so the client also
        // sees half-typed addresses.
        const QString address = m_remoteAddress->text();
        const QString port = m_remotePort->text();
        m_client.Do(varno::client::SetDestination{address, port});
    };
    connect(m_remoteAddress, &QLineEdit::textChanged, this, destination);
    connect(m_remotePort, &QLineEdit::textChanged, this, destination);
    // The boxes are filled after the textChanged connections are made, so these first values reach
    // the client as its destination. Filled earlier, they would stay unknown to it until the first
    // edit.
    FillLocalAddress();
    m_localPort->setText(QStringLiteral("3100"));
    m_remotePort->setText(QStringLiteral("3100"));
}

void UdpPanel::OnConnectClicked() {
    // connected() alone does not tell which link is up, since a serial link counts too.
    // SetSerialOpen disables this button while the serial port is open, which keeps a click from
    // reaching this branch then.
    if (m_client.connected()) {
        m_connect->setText(QStringLiteral("连接"));
        m_client.Do(varno::client::DisconnectUdp{});
        emit linkChanged();
        return;
    }
    if (!CheckFields())
        return;
    // Only the local port travels with the request; the remote address and port were already
    // passed on by the textChanged handlers. The local address box is neither sent nor checked
    // here.
    const auto [bound, error] = m_client.Do(varno::client::ConnectUdp{m_localPort->text()});
    if (!bound) {
        // A port that cannot be bound leaves the link down: nothing may go out from
        // another port the gateway would not answer to. An open record binds nothing.
        const bool replaying = error == QString::fromUtf8(ConsoleSession::kLinkWhileRecordOpen);
        // The refusal for an open record is recognised by its exact text, kLinkWhileRecordOpen,
        // and is shown without the bind failure heading. Rewording it in only one place would
        // bring that heading back.
        varno::ShowPrompt(window(), replaying ? error : QStringLiteral("绑定套接字失败！\n") + error);
        return;
    }
    m_connect->setText(QStringLiteral("已连接"));
    emit linkChanged();
}

// Brings the button and boxes in line with a link whose state was changed elsewhere. It emits no
// linkChanged, and when the link is down the boxes keep their contents.
void UdpPanel::ShowLink(bool up) {
    m_connect->setText(up ? QStringLiteral("已连接") : QStringLiteral("连接"));
    if (!up)
        return;
    // Taken as a copy before any box is touched, because writing a remote box fires textChanged
    // and sends SetDestination. If both remote values differ, the client first gets the new
    // address with the old port, then the full new pair.
    const varno::client::UdpEndpoints bound = m_client.Do(varno::client::GetUdpEndpoints{});
    // A box that already shows the right text is left alone, which keeps its cursor and selection.
    for (const auto& [box, text] :
         {std::pair{m_localPort, bound.localPort}, std::pair{m_remoteAddress, bound.remoteAddress},
          std::pair{m_remotePort, bound.remotePort}})
        if (box->text() != text)
            box->setText(text);
}

// Nothing is bound while a box holds something that is no port or address: the gateway would
// be looked for where it is not. The first such box takes the focus.
bool UdpPanel::CheckFields() {
    // The order of the rows sets both the order of the lines in the message and which box gets the
    // focus.
    const FieldRule rules[] = {
        {m_localPort, "本地端口", IsPort, kPortRule},
        {m_remoteAddress, "远端地址", IsAddress, QStringLiteral("应为 IPv4 地址，如 192.168.1.20")},
        {m_remotePort, "远端端口", IsPort, kPortRule},
    };
    // Faults are collected over all the rows, so the operator sees them in one box instead of one
    // per click.
    QStringList faults;
    QLineEdit* first = nullptr;
    for (const FieldRule& field : rules) {
        if (field.valid(field.box))
            continue;
        faults << QStringLiteral("%1“%2”无效：%3")
                      .arg(QString::fromUtf8(field.name), field.box->text(), field.rule);
        if (!first)
            first = field.box;
    }
    if (faults.isEmpty())
        return true;
    varno::ShowPrompt(window(), faults.join(u'\n'));
    // first is set together with the first fault, so it cannot be null once faults is not empty.
    first->setFocus();
    first->selectAll();
    return false;
}

// The counterpart of SerialPanel::SetUdpUp: an open serial port blocks connecting and setting the
// gateway port, and closing it enables both again.
void UdpPanel::SetSerialOpen(bool open) {
    m_connect->setEnabled(!open);
    m_setGatewayPort->setEnabled(!open);
}

// Made from what the boxes hold at the moment of the call, not from the endpoints the client has
// bound.
QString UdpPanel::LinkText() const {
    return ConsoleStatusBar::UdpLinkText(m_localAddress->text(), m_localPort->text(), m_remoteAddress->text(),
                                         m_remotePort->text());
}

void UdpPanel::FillLocalAddress() {
    QString address;
    // This lookup blocks until the resolver answers, and it runs in the constructor. If the name
    // does not resolve, the address list is empty and both address boxes end up empty.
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

// What cannot be used is left out (IgnoredSettings names it); the boxes show what is used.
void UdpPanel::Restore(const QSettings& settings) {
    using namespace varno::settings;
    // Without a usable stored address the box keeps the machine's own address from
    // FillLocalAddress, so that must have run before.
    if (const std::optional<QString> address = varno::ReadRemoteAddressSetting(settings))
        m_remoteAddress->setText(*address);
    m_remotePort->setText(QString::number(varno::ReadNumberSetting(settings, kRemotePort)));
    m_localPort->setText(QString::number(varno::ReadNumberSetting(settings, kLocalPort)));
    m_remotePortOnly->setChecked(varno::ReadFlagSetting(settings, kRemotePortOnly));
}

// The texts are stored as they stand, even unfinished ones. A remote address left at "192.168." is
// written, then refused by ReadRemoteAddressSetting at the next start, and the start-up address
// stays.
void UdpPanel::Store(QSettings& settings) const {
    using namespace varno::settings;
    settings.setValue(QLatin1String(kRemoteAddress), m_remoteAddress->text());
    settings.setValue(QLatin1String(kRemotePort.key), m_remotePort->text());
    settings.setValue(QLatin1String(kLocalPort.key), m_localPort->text());
    settings.setValue(QLatin1String(kRemotePortOnly.key), m_remotePortOnly->isChecked());
}

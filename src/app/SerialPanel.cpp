#include "app/SerialPanel.h"

#include "app/WindowControls.h"
#include "session/StoredSettings.h"
#include "session/link/SerialLink.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/MessageBoxes.h"
#include "widgets/TypedText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

const QString kOpenText = QStringLiteral("打开串口");
const QString kCloseText = QStringLiteral("关闭串口");
const QString kDeviceKey = QStringLiteral("link/serialDevice");
constexpr int kReconnectPollMs = 500;

// Runs an action whenever the watched widget is hidden (the port box's drop-down closing).
class HideWatcher : public QObject {
public:
    HideWatcher(QObject* parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

SerialPanel::SerialPanel(varno::client::ConsoleClient& client, WindowControls& controls, QWidget* parent)
    : QGroupBox(QStringLiteral("串口设置"), parent), m_client(client) {
    using namespace window_ids;
    m_ports = controls.Add(kSerialPort, new QComboBox(this));
    varno::TakeTypedText(*m_ports);
    m_ports->setMinimumWidth(130);
    // The line always runs at 921 600 baud: the box shows it and takes no other.
    auto* baud = controls.Add(kBaudRate, new QLineEdit(this));
    baud->setFixedWidth(70);
    baud->setReadOnly(true);
    baud->setFocusPolicy(Qt::NoFocus);
    baud->setToolTip(QStringLiteral("串口总以 921600 波特、8N1、无流控运行"));
    m_open = controls.Add(kSerialOpen, new QPushButton(kOpenText, this));
    m_autoReconnect = new QCheckBox(QStringLiteral("自动重连"), this);
    m_autoReconnect->setObjectName(QStringLiteral("autoReconnect"));
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QStringLiteral("串口号"), this));
    row->addWidget(m_ports, 1);
    row->addWidget(new QLabel(QStringLiteral("波特率"), this));
    row->addWidget(baud);
    row->addWidget(m_open);
    row->addWidget(m_autoReconnect);
    connect(m_open, &QPushButton::clicked, this, &SerialPanel::OnOpenClicked);
    client.On<varno::client::SerialGone>(this, [this](const auto&) { RefreshPortList(); });
    client.On<varno::client::SerialPortsListed>(this, [this](const auto&) { OnPortsChanged(); });
    m_reconnect.setInterval(kReconnectPollMs);
    connect(&m_reconnect, &QTimer::timeout, this, &SerialPanel::TryReconnect);
    connect(m_autoReconnect, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            StopWaiting();
    });
    client.On<varno::client::SerialOpened>(this, [this](const auto&) { m_open->setText(kCloseText); });
    connect(m_ports, &QComboBox::editTextChanged, this, &SerialPanel::UpdateOpenButton);
    // The list is rescanned once the drop-down has closed, not while it closes.
    auto* watcher = new HideWatcher(m_ports, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_client.linkMode() != varno::LinkMode::Udp)
                RefreshPortList();
        });
    });
    m_ports->view()->installEventFilter(watcher);
    RefreshPortList();
    baud->setText(QString::number(SerialLink::kBaudRate));
}

void SerialPanel::OnOpenClicked() {
    if (m_open->text() == kOpenText)
        OpenPort();
    else
        ClosePort();
}

// The line settings are the gateway's, whatever the baud rate box shows.
void SerialPanel::OpenPort() {
    emit linkToggled(true);
    m_openedPort = m_ports->currentText().trimmed();
    const auto [opened, error] = m_client.Do(varno::client::OpenSerial{m_openedPort});
    if (!opened) {
        varno::ShowPrompt(window(), error);
        emit linkToggled(false);
        return;
    }
    emit linkStateChanged();
    ShowPortInUse();
}

// While a port is open the box names it, whatever was picked or typed since.
void SerialPanel::ShowPortInUse() {
    if (m_ports->currentText() != m_openedPort)
        m_ports->setEditText(m_openedPort);
}

void SerialPanel::ClosePort() {
    emit linkToggled(false);
    const auto [closed, error] = m_client.Do(varno::client::CloseSerial{});
    if (!closed)
        varno::ShowPrompt(window(), error);
    m_open->setText(kOpenText);
    UpdateOpenButton();
    emit linkStateChanged();
}

// A typed device (a pseudo-terminal, say) is present while its device file exists. A
// port whose link is up but whose device has gone is not.
bool SerialPanel::IsPortPresent(const QString& port, const QStringList& listed) const {
    if (port.isEmpty())
        return false;
    const bool serialUp = m_client.connected() && m_client.linkMode() == varno::LinkMode::Serial;
    if (serialUp && !m_client.Do(varno::client::IsSerialPortOpen{}))
        return false;
    return listed.contains(port) || SerialLink::DeviceExists(port);
}

void SerialPanel::RefreshPortList() {
    const QString opened = m_openedPort;
    QStringList present = SerialLink::ListedPorts();
    const bool openedPresent = IsPortPresent(m_openedPort, present);
    if (openedPresent && !present.contains(m_openedPort))
        present << m_openedPort;
    // A vanished port always refills the box, so its button offers opening again.
    const bool vanished = !openedPresent && DropLink();
    if (vanished)
        OnVanished(opened);
    const bool changed = vanished || present != m_knownPorts;
    m_knownPorts = present;
    if (m_client.connected()) {
        if (m_client.linkMode() == varno::LinkMode::Serial)
            ShowPortInUse();
        return;
    }
    if (!changed && m_ports->count() == m_knownPorts.size())
        return;
    FillPortBox(vanished ? opened : TypedPath());
}

// A device that went away stays named, as does a typed path, so the next 打开串口 opens it
// again, never the port the scan lists first. Without a port or a path, 打开串口 waits.
void SerialPanel::FillPortBox(const QString& kept) {
    m_ports->clear();
    m_ports->addItems(m_knownPorts);
    m_ports->setCurrentIndex(0);
    if (!kept.isEmpty())
        m_ports->setEditText(kept);
    m_open->setText(kOpenText);
    UpdateOpenButton();
}

// What the box holds when it was typed rather than picked from the list.
QString SerialPanel::TypedPath() const {
    const QString typed = m_ports->currentText();
    return m_ports->findText(typed) < 0 ? typed : QString();
}

// The serial link is down (its device went away): stop cutting and let the device go.
// The UDP link and 查找 are usable again at once, as after closing the port by hand.
// True when a serial link was up.
bool SerialPanel::DropLink() {
    m_openedPort.clear();
    const bool wasUp = m_client.Do(varno::client::DropSerial{});
    if (wasUp)
        emit linkToggled(false);
    emit linkStateChanged();
    return wasUp;
}

// Usable whenever the box names a device, and always to close an open port; never while
// the UDP link is up.
void SerialPanel::UpdateOpenButton() {
    const bool udpUp = m_client.connected() && m_client.linkMode() == varno::LinkMode::Udp;
    const bool serialOpen = m_open->text() == kCloseText;
    m_open->setEnabled(!udpUp && (serialOpen || !m_ports->currentText().trimmed().isEmpty()));
}

// The system's list changed: the box follows, unless its drop-down is open or the UDP link
// is in use.
void SerialPanel::OnPortsChanged() {
    if (m_client.linkMode() == varno::LinkMode::Udp || m_ports->view()->isVisible())
        return;
    RefreshPortList();
}

void SerialPanel::OnVanished(const QString& port) {
    if (!m_autoReconnect->isChecked() || port.isEmpty())
        return;
    m_lostPort = port;
    m_reconnect.start();
    emit linkStateChanged();
}

void SerialPanel::StopWaiting() {
    m_reconnect.stop();
    if (m_lostPort.isEmpty())
        return;
    m_lostPort.clear();
    emit linkStateChanged();
}

// Quietly, while the device is away: a box every half second would bury the operator.
void SerialPanel::TryReconnect() {
    const bool otherLinkUp = m_client.connected();
    if (m_lostPort.isEmpty() || otherLinkUp) {
        StopWaiting();
        return;
    }
    if (!SerialLink::DeviceExists(m_lostPort) && !SerialLink::ListedPorts().contains(m_lostPort))
        return;
    emit linkToggled(true);
    // Tried again on the next poll; the reason is not worth a box each time.
    const bool reopened = m_client.Do(varno::client::OpenSerial{m_lostPort}).ok;
    if (!reopened) {
        emit linkToggled(false);
        return;
    }
    m_reconnect.stop();
    m_openedPort = std::exchange(m_lostPort, QString());
    ShowPortInUse();
    m_open->setEnabled(true);
    emit linkStateChanged();
    emit notice(QStringLiteral("\r\n串口 %1 已重新打开").arg(SerialLink::DevicePath(m_openedPort)));
}

void SerialPanel::SetUdpUp(bool up) {
    m_open->setEnabled(!up);
}

QString SerialPanel::LinkText() const {
    if (awaitingDevice())
        return ConsoleStatusBar::AwaitedDeviceText(SerialLink::DevicePath(m_lostPort));
    return ConsoleStatusBar::SerialLinkText(SerialLink::DevicePath(m_openedPort));
}

// A device that is gone leaves the box as the scan filled it.
void SerialPanel::Restore(const QSettings& settings) {
    const QString device = settings.value(kDeviceKey).toString();
    if (!device.isEmpty() && (m_knownPorts.contains(device) || SerialLink::DeviceExists(device)))
        m_ports->setEditText(device);
    m_autoReconnect->setChecked(varno::ReadFlagSetting(settings, varno::settings::kSerialAutoReconnect));
}

void SerialPanel::Store(QSettings& settings) const {
    settings.setValue(kDeviceKey, m_ports->currentText().trimmed());
    settings.setValue(QLatin1String(varno::settings::kSerialAutoReconnect.key), m_autoReconnect->isChecked());
}

// Serial link: open and close, the port list, received blocks.
#include "app/CVarnoDlg.h"

#include "app/CloneController.h"
#include "link/CSerialPort.h"
#include "link/SendGate.h"
#include "link/SerialOpenFailure.h"
#include "link/SerialReceiver.h"
#include "protocol/gateway/GatewayCommands.h"
#include "protocol/serial/SerialStreamCutter.h"
#include "widgets/DisplayLog.h"
#include "widgets/MessageBoxes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

const QString kOpenText = QStringLiteral("打开串口");
const QString kCloseText = QStringLiteral("关闭串口");

// The gateway page's "获取当前时间" button, sent as soon as the port is open.
constexpr int kGetCurrentTimeButton = 1031;

varno::OutgoingCommand GetCurrentTimeCommand() {
    return varno::gateway::BuildCommand(*varno::gateway::FindCommandRow(kGetCurrentTimeButton), {}).command;
}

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

void CVarnoDlg::SetUpSerial() {
    m_serialPort = new CSerialPort(this);
    m_serialReceiver = new SerialReceiver(this);
    connect(m_serialPort, &CSerialPort::BytesReceived, m_serialReceiver, &SerialReceiver::Feed);
    connect(m_serialPort, &CSerialPort::PortGone, this, &CVarnoDlg::RefreshPortList);
    connect(m_serialReceiver, &SerialReceiver::BatchReady, this, &CVarnoDlg::OnSerialBatch);
    connect(m_portCombo, &QComboBox::editTextChanged, this, &CVarnoDlg::UpdateSerialOpenButton);
    // The list is rescanned once the drop-down has closed, not while it closes.
    auto* watcher = new HideWatcher(m_portCombo, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_linkMode != varno::LinkMode::Udp)
                RefreshPortList();
        });
    });
    m_portCombo->view()->installEventFilter(watcher);
}

void CVarnoDlg::OnSerialOpenClicked() {
    if (m_serialButton->text() == kOpenText)
        OpenSerialPort();
    else
        CloseSerialPort();
}

// The line settings are the gateway's, whatever the baud rate box shows.
void CVarnoDlg::OpenSerialPort() {
    m_connected = true;
    for (int id : {1005, 1098, 1130})
        control(id)->setEnabled(false);
    m_openedPort = m_portCombo->currentText().trimmed();
    if (!m_serialPort->OpenPort(m_openedPort)) {
        const QString device = DevicePathOf(m_openedPort);
        varno::ShowPrompt(this, varno::SerialOpenFailureText(m_serialPort->lastErrorCode(),
                                                             m_serialPort->lastError(), device,
                                                             varno::ProbeDevice(device)));
        m_connected = false;
        for (int id : {1005, 1098, 1130})
            control(id)->setEnabled(true);
        return;
    }
    m_serialPort->StartCommThread();
    m_log->ShowComplete();
    m_serialButton->setText(kCloseText);
    m_linkMode = varno::LinkMode::Serial;
    m_serialReceiver->Start();
    m_watchdog.start();
    SendCommand(GetCurrentTimeCommand());
    m_gate->SetBusy(false);
    m_gate->SetBusyMessage(QString());
}

void CVarnoDlg::CloseSerialPort() {
    m_connected = false;
    for (int id : {1005, 1098, 1130})
        control(id)->setEnabled(true);
    m_serialReceiver->Stop();
    try {
        m_serialPort->ClosePort();
    } catch (const CSerialException& failure) {
        varno::ShowPrompt(this, failure.ErrorText());
    }
    m_gate->SetBusy(false);
    m_linkMode = varno::LinkMode::SerialClosed;
    m_serialButton->setText(kOpenText);
    UpdateSerialOpenButton();
}

// A typed device (a pseudo-terminal, say) is present while its device file exists. A
// port whose link is up but whose device has gone is not.
bool CVarnoDlg::IsPortPresent(const QString& port, const QStringList& listed) const {
    if (port.isEmpty())
        return false;
    const bool serialUp = m_connected && m_linkMode == varno::LinkMode::Serial;
    if (serialUp && !m_serialPort->isOpen())
        return false;
    return listed.contains(port) || QFileInfo::exists(DevicePathOf(port));
}

void CVarnoDlg::RefreshPortList() {
    QStringList present = EnumeratePorts();
    const bool openedPresent = IsPortPresent(m_openedPort, present);
    if (openedPresent && !present.contains(m_openedPort))
        present << m_openedPort;
    if (present.isEmpty()) {
        m_portCombo->clear();
        m_knownPorts.clear();
        m_serialButton->setEnabled(false);
        DropSerialLink();
        return;
    }
    // A vanished port always refills the box, so its button offers opening again.
    const bool vanished = !openedPresent && DropSerialLink();
    const bool changed = vanished || present != m_knownPorts;
    m_knownPorts = present;
    if (m_connected)
        return;
    if (!changed && m_portCombo->count() == m_knownPorts.size())
        return;
    m_portCombo->clear();
    m_portCombo->addItems(m_knownPorts);
    m_portCombo->setCurrentIndex(0);
    m_serialButton->setEnabled(true);
    m_serialButton->setText(kOpenText);
}

// The serial link is down (its device went away): stop cutting and let the device go.
// The window keeps the other buttons as they were; opening a port again restores them.
// True when a serial link was up.
bool CVarnoDlg::DropSerialLink() {
    const bool serialUp = m_connected && m_linkMode == varno::LinkMode::Serial;
    m_connected = false;
    m_openedPort.clear();
    if (!serialUp)
        return false;
    m_serialReceiver->Stop();
    try {
        m_serialPort->ClosePort();
    } catch (const CSerialException&) {
        // The device is gone; there is nobody to tell.
    }
    return true;
}

// Usable whenever the box names a device, and always to close an open port; never while
// the UDP link is up.
void CVarnoDlg::UpdateSerialOpenButton() {
    const bool udpUp = m_connected && m_linkMode == varno::LinkMode::Udp;
    const bool serialOpen = m_serialButton->text() == kCloseText;
    m_serialButton->setEnabled(!udpUp && (serialOpen || !m_portCombo->currentText().trimmed().isEmpty()));
}

void CVarnoDlg::WriteSerial(const varno::Bytes& bytes) {
    m_serialPort->RequestWrite(bytes, true);
}

// Each block is decoded and then echoed, exactly like a 32-byte datagram.
void CVarnoDlg::OnSerialBatch(const varno::SerialBatch& batch) {
    const std::string skipLine = varno::SkipLineText(batch.skipped);
    if (!skipLine.empty())
        AppendToDisplayLog(QString::fromStdString(skipLine), varno::LineKind::Unparsed);
    for (std::size_t i = 0; i < batch.blockCount(); ++i) {
        const varno::ByteView block = batch.block(i);
        AddReceiveCount(static_cast<int>(block.size()));
        DecodeReceivedFrame(block);
        AppendToDisplayLog(QStringLiteral("\r\n") + QString::fromLatin1(varno::BytesToHexText(block)),
                           varno::LineKind::ReceivedHex);
        const QString cloneEchoes = m_clone->TakeDeferredEchoes();
        if (!cloneEchoes.isEmpty())
            AppendToDisplayLog(cloneEchoes, varno::LineKind::Sent);
    }
}
